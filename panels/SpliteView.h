#pragma once

// A view that fills a splitter pane with one child window: the main splitter's lower pane
// holds the frame bar in one.

#include "platform/View.h"

class CSpliteView : public CView {
    DECLARE_DYNCREATE(CSpliteView)
public:
    void SetChild(CWnd* child);
    CWnd* GetChild() const { return m_child; }
    void OnDraw(CDC*) override {}

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    DECLARE_MESSAGE_MAP()

private:
    CWnd* m_child = nullptr;
};
