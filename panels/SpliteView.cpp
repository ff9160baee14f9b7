/*
 * Keeps one child window at the size of the view's client area, when it is set and at each resize;
 * the view never deletes it.
 */
#include "panels/SpliteView.h"

IMPLEMENT_DYNCREATE(CSpliteView, CView)

BEGIN_MESSAGE_MAP(CSpliteView, CView)
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CSpliteView::SetChild(CWnd* child)
{
    m_child = child;
    if (!m_child || !m_child->GetSafeHwnd() || !GetSafeHwnd()) return;
    CRect rc;
    GetClientRect(&rc);
    m_child->MoveWindow(rc);
}

void CSpliteView::OnSize(UINT type, int cx, int cy)
{
    CView::OnSize(type, cx, cy);
    if (m_child && m_child->GetSafeHwnd()) m_child->MoveWindow(0, 0, cx, cy);
}
