#pragma once

// A bar around the frame's client area: tool bars, the status bar and docking bars. The
// frame keeps their layout (side, floating, size, visibility) in the profile.

#include "platform/FrameWnd.h"
#include "platform/Wnd.h"

class CControlBar : public CWnd {
public:
    CControlBar();
    ~CControlBar() override;

    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD style) { m_dwStyle = style; }
    void EnableDocking(DWORD style) { m_dwDockStyle = style; }
    DWORD GetDockingStyle() const { return m_dwDockStyle; }
    BOOL IsFloating() const;
    BOOL IsVisible() const { return IsWindowVisible(); }
    CFrameWnd* GetDockingFrame() const;
    // The dock side (AFX_IDW_DOCKBAR_*) or 0 when floating.
    UINT GetDockBarId() const;
    // The bar's size across the dock (width when docked left/right, height when top/bottom).
    CSize GetBarSize() const;
    void SetBarSize(CSize size);

    // Updates the state of the bar's buttons or panes through the target's update handlers.
    virtual void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler);

    // A docking bar with a title whose client area takes the program's child windows.
    BOOL CreateDockingBar(const char* title, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_LEFT);

    DWORD m_dwStyle = 0;
    DWORD m_dwDockStyle = 0;

protected:
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
