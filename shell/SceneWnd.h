#pragma once

// The editing canvas window. Start-up creates it in the ruler splitter's lower-right pane (here
// directly in the canvas host) and the scene initialises its renderer and frame list on it.
// This is its least form: a window that paints the canvas background; the canvas issue gives it
// its input routing, scroll bars and scene drawing.

#include "platform/Wnd.h"

class CSceneWnd : public CWnd {
public:
    CSceneWnd();
    ~CSceneWnd() override;
    BOOL CreateCanvas(CWnd* parent, UINT id);
    // Repaints the canvas at once.
    void Redraw();

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()
};
