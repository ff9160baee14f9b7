#pragma once

// Single and multi-line edits ("Edit" class).

#include "platform/ControlStyles.h"
#include "platform/Wnd.h"

class CEdit : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CWnd::CreateEx(0, WC_EDIT, "", style | WS_CHILD, rect, parent, id);
    }
    void SetSel(int start, int end, BOOL noScroll = FALSE) { (void)noScroll; SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end); }
    void GetSel(int& start, int& end) const;
    void ReplaceSel(const std::string& text) { SendMessage(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str())); }
    void SetLimitText(UINT max) { SendMessage(EM_SETLIMITTEXT, max); }
    void LimitText(int max = 0) { SetLimitText(static_cast<UINT>(max)); }
    BOOL SetReadOnly(BOOL readOnly = TRUE) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }
    int GetLineCount() const { return static_cast<int>(const_cast<CEdit*>(this)->SendMessage(EM_GETLINECOUNT)); }
    BOOL GetModify() const { return static_cast<BOOL>(const_cast<CEdit*>(this)->SendMessage(EM_GETMODIFY)); }
    void SetModify(BOOL modified = TRUE) { SendMessage(EM_SETMODIFY, modified); }
};

// Whether a text field with the keyboard uses this key itself (WM_KEYDOWN with its virtual
// key): everything typed without Ctrl or Alt, and the editing keys with Ctrl (select all, the
// clipboard, undo, moving by words). Such a key is the field's, not a window's accelerator;
// function keys, Escape and Alt combinations still reach the accelerators.
bool EditUsesKey(UINT message, WPARAM key, bool control);
