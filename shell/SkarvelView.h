#pragma once

// The editor view, the upper pane of the main splitter: the editor toolbar along its top edge
// and below it exactly one child window, the canvas host in Edit mode, the preview window in
// Preview mode or the browser view in Browser mode. It also prints the current frame.

#include "platform/ToolBar.h"
#include "platform/View.h"

class CSkarvelView : public CView {
    DECLARE_DYNCREATE(CSkarvelView)
public:
    CSkarvelView();
    ~CSkarvelView() override;

    void OnInitialUpdate() override;
    void OnDraw(CDC* dc) override;
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;

    void LayoutChildren();
    void SetCurrentChild(CWnd* child) { m_pCurrentChild = child; }
    CWnd* GetCurrentChild() const { return m_pCurrentChild; }
    CToolBar& GetToolBar() { return m_wndToolBar; }

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg void OnFilePrintCommand();
    DECLARE_MESSAGE_MAP()

private:
    CWnd* m_pCurrentChild = nullptr;
    CToolBar m_wndToolBar;
};

// Draws the frame's image with its top-left corner at the print offset, scaled to the output
// size times the print zoom (in tenths).
void DrawFrameForPrint(CDC* dc, const class CArgbImage& image, int outputWidth, int outputHeight);
