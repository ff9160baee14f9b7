#include "shell/CanvasHostWnd.h"

BEGIN_MESSAGE_MAP(CCanvasHostWnd, CWnd)
    ON_WM_SIZE()
END_MESSAGE_MAP()

CCanvasHostWnd::~CCanvasHostWnd()
{
    if (GetSafeHwnd()) DestroyWindow();
}

BOOL CCanvasHostWnd::CreateHost(CWnd* parent, UINT id)
{
    return CreateEx(0, AfxRegisterWndClass(0).c_str(), "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 1000, 1000}, parent, id);
}

void CCanvasHostWnd::SetChild(CWnd* child)
{
    m_child = child;
    if (!m_child || !m_child->GetSafeHwnd()) return;
    CRect rc;
    GetClientRect(&rc);
    m_child->MoveWindow(rc);
}

void CCanvasHostWnd::OnSize(UINT, int cx, int cy)
{
    if (m_child && m_child->GetSafeHwnd()) m_child->MoveWindow(0, 0, cx, cy);
}
