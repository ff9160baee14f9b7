#include "shell/SceneWnd.h"

#include "model/Scene.h"
#include "platform/DC.h"
#include "shell/ViewTransform.h"
#include "tools/CanvasWindow.h"

BEGIN_MESSAGE_MAP(CSceneWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CSceneWnd::CSceneWnd() = default;

CSceneWnd::~CSceneWnd()
{
    if (GetCanvasWnd() == this) SetCanvasWnd(nullptr);
    if (GetSafeHwnd()) DestroyWindow();
}

BOOL CSceneWnd::CreateCanvas(CWnd* parent, UINT id)
{
    CRect rc;
    if (parent) parent->GetClientRect(&rc);
    if (!CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS).c_str(), "", WS_CHILD | WS_VISIBLE, rc, parent, id)) return FALSE;
    SetCanvasWnd(this);
    return TRUE;
}

void CSceneWnd::Redraw()
{
    if (GetSafeHwnd()) RedrawWindow();
}

void CSceneWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, RGB(128, 128, 128));
    // The project's canvas rectangle in its background colour, where the view puts it.
    if (CScene* scene = FindScene()) {
        int width = 0, height = 0;
        scene->GetCanvasSize(width, height);
        const RECT canvas = GetViewTransform().SceneToViewRect(RECT{0, 0, width, height});
        const DWORD fill = scene->GetProjectSet().fillColor;
        dc.FillSolidRect(&canvas, RGB((fill >> 16) & 0xFF, (fill >> 8) & 0xFF, fill & 0xFF));
    }
}
