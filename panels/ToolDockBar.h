#pragma once

// The "Tool" bar: a docking control bar (control id 2448, docked on the left) that carries the
// tool palette. It holds its size within 1024 x 768 and fits the palette into its client area.
//
// Also the button that paints its background in the button face colour of the program's start,
// on which the simulated group box is built.

#include "platform/Button.h"
#include "platform/ControlBar.h"
#include "platform/MessageMap.h"

class CDC;

class CToolDockBar : public CControlBar {
public:
    static constexpr int kMaxWidth = 1024;
    static constexpr int kMaxHeight = 768;

    CToolDockBar();
    ~CToolDockBar() override;
    // Stores the display style and the face colour it gives (0x8001: the button face colour),
    // and repaints the whole bar.
    virtual void SetDisplayStyle(int style);
    int GetDisplayStyle() const { return m_displayStyle; }
    COLORREF GetFaceColor() const { return m_faceColor; }
    // The window the bar carries (the tool palette); not owned.
    void SetHostedWindow(CWnd* window) { m_hosted = window; }
    CWnd* GetHostedWindow() const { return m_hosted; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT cs);
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    CWnd* m_hosted = nullptr;
    int m_displayStyle = 0;
    COLORREF m_faceColor = 0;
};

class CFaceFillButton : public CButton {
protected:
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()
};
