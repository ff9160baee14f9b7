#pragma once

// What a dialog's modal run does to the window that owns it. The standard run disables the
// owner, and with it every window of the program. A dialog that works beside the program (a live
// preview while the main menus stay open) runs inside a CModalOwnerUsable scope: its modal loop
// leaves the owner enabled and not blocked, and the dialog keeps still only what it must itself.

class CDialog;

class CModalOwnerUsable {
public:
    explicit CModalOwnerUsable(const CDialog& dialog);
    ~CModalOwnerUsable();
    CModalOwnerUsable(const CModalOwnerUsable&) = delete;
    CModalOwnerUsable& operator=(const CModalOwnerUsable&) = delete;

    // Whether a modal run of the dialog now leaves its owner usable.
    static bool IsUsable(const CDialog* dialog);

private:
    const CDialog* m_dialog;
};
