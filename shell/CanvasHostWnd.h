#pragma once

// The windows that hold the canvas: the editor view's child with control id 1234, which keeps
// the ruler splitter as large as itself, and the splitter's lower-right pane, which does the same
// for the canvas. The fitter behind UpdateCanvasScrollBars (geometry/CanvasWindow.h), which brings
// the canvas's scroll bars and the view's pan offset in line after every change of zoom, project
// size or window size, lives here too.

#include "platform/View.h"
#include "platform/Wnd.h"

class CCanvasHostWnd : public CWnd {
public:
    ~CCanvasHostWnd() override;
    BOOL CreateHost(CWnd* parent, UINT id);
    void SetChild(CWnd* child);
    CWnd* GetChild() const { return m_child; }

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    CWnd* m_child = nullptr;
};

class CSceneRulerView : public CView {
    DECLARE_DYNCREATE(CSceneRulerView)
public:
    void OnDraw(CDC*) override {}
    void OnInitialUpdate() override;
    void SetHostedWnd(CWnd* wnd);
    CWnd* GetHostedWnd() const { return m_hosted; }

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC*) { return 0; }
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    void FitHosted();
    CWnd* m_hosted = nullptr;
};
