#pragma once

// The canvas of the demo programs that run on a real X server: a plain child window that the
// scene paints as the program paints its canvas (the scene, then the overlays, then the
// present). Include it in one source file of a program: it defines the message map.

#include "model/Scene.h"
#include "platform/DC.h"
#include "platform/MessageMap.h"
#include "platform/Wnd.h"

class DemoCanvas : public CWnd {
public:
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        GetScene().SetCanvasWnd(this);
    }
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DemoCanvas, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()
