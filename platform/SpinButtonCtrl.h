/*
 * Wraps an up-down control in typed calls that become UDM_ messages, with range, position and
 * buddy kept by the control itself. SetRange and SetPos32 are only other spellings of the 32-bit
 * calls.
 */
#pragma once

// Up-down arrows ("msctls_updown32") with a buddy edit that shows the number.

#include "platform/ControlStyles.h"
#include "platform/Wnd.h"

class CSpinButtonCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CWnd::CreateEx(0, UPDOWN_CLASS, "", style | WS_CHILD, rect, parent, id);
    }
    // A negative limit is sign-extended into WPARAM, so -5 is still -5 when cast back to int.
    void SetRange(short lower, short upper) { SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
    void SetRange32(int lower, int upper) { SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
    void GetRange32(int& lower, int& upper) const;
    int SetPos(int pos) { return static_cast<int>(SendMessage(UDM_SETPOS32, 0, pos)); }
    int GetPos() const { return static_cast<int>(const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETPOS32)); }
    int SetPos32(int pos) { return SetPos(pos); }
    int GetPos32() const { return GetPos(); }
    // A null buddy is sent as a null handle.
    CWnd* SetBuddy(CWnd* buddy) { return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy ? buddy->m_hWnd : nullptr)))); }
    CWnd* GetBuddy() const { return CWnd::FromHandle(reinterpret_cast<HWND>(const_cast<CSpinButtonCtrl*>(this)->SendMessage(UDM_GETBUDDY))); }
};
