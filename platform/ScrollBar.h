/*
 * Holds no scroll state of its own: position, range and page are read from and written to the
 * QScrollBar behind the window. Create adds WS_CHILD to the caller's style, so a bar needs a
 * parent.
 */
#pragma once

// Scroll-bar controls ("ScrollBar" class); they report to the parent with WM_HSCROLL/WM_VSCROLL.

#include "platform/ControlStyles.h"
#include "platform/Wnd.h"


class CScrollBar : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
    {
        return CWnd::CreateEx(0, WC_SCROLLBAR, "", style | WS_CHILD, rect, parent, id);
    }
    int GetScrollPos() const;
    int SetScrollPos(int pos, BOOL redraw = TRUE);
    void GetScrollRange(int* minPos, int* maxPos) const;
    void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE);
    BOOL SetScrollInfo(const SCROLLINFO* info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(SCROLLINFO* info, UINT mask = SIF_ALL) const;
};
