#pragma once

// Tab controls ("SysTabControl32"); a change of tab notifies the parent with TCN_SELCHANGE.

#include "platform/CommCtrl.h"
#include "platform/Wnd.h"

class CTabCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CWnd::CreateEx(0, WC_TABCONTROL, "", style | WS_CHILD, rect, parent, id);
    }
    int InsertItem(int index, const std::string& text);
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    int GetCurSel() const;
    // Selects without notifying, as on Windows.
    int SetCurSel(int index);
    std::string GetItemText(int index) const;
    BOOL GetItemRect(int index, RECT* rect) const;
    // The display area of the tabs' pages (larger: the window for a display area).
    void AdjustRect(BOOL larger, RECT* rect) const;
};
