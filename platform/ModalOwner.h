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

class CWnd;

// A floating window the user opens from inside a modal dialog (the colour window from a swatch
// on the dialog) is lent to that dialog: it stands above the dialog, and neither the modal run's
// disabled owner nor the dialog's modality keeps the user from it, as on Windows, where a window
// owned by the main window stays usable while a modal dialog disables the main window. When the
// dialog's window goes (Ok, Cancel, Escape or its close box), the lent window closes with it:
// it is hidden and goes back to the owner it had. A window lent before moves on to the new
// dialog and comes back, hidden, to the first one when the second one goes.
void AfxLendToDialog(CWnd* window, CDialog* dialog);
