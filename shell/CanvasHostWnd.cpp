/*
 * Keeps hosted windows as large as the windows around them, and keeps the canvas's scroll bars and
 * the view's pan offset in agreement. Both host classes only point at their child and resize it
 * when it is set and whenever they are resized themselves. The fitter works separately: it is
 * registered at program start and derives bars and offset from project size, zoom and window size.
 */
#include "shell/CanvasHostWnd.h"

#include "model/Scene.h"
#include "platform/DC.h"
#include "shell/RulerSplitter.h"
#include "shell/SceneWnd.h"
#include "panels/CanvasHooks.h"
#include "geometry/CanvasWindow.h"
#include "geometry/ViewTransform.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CCanvasHostWnd, CWnd)
    ON_WM_SIZE()
END_MESSAGE_MAP()

IMPLEMENT_DYNCREATE(CSceneRulerView, CView)

BEGIN_MESSAGE_MAP(CSceneRulerView, CView)
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CCanvasHostWnd::~CCanvasHostWnd()
{
    // Destroyed here, while the object is still a CCanvasHostWnd, so that messages sent on the way
    // out do not meet a half-destroyed object.
    if (GetSafeHwnd()) DestroyWindow();
}

BOOL CCanvasHostWnd::CreateHost(CWnd* parent, UINT id)
{
    return CreateEx(0, AfxRegisterWndClass(0).c_str(), "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 1000, 1000}, parent, id);
}

void CCanvasHostWnd::SetChild(CWnd* child)
{
    m_child = child;
    // A child without a window yet is only remembered; the next OnSize fits it.
    if (!m_child || !m_child->GetSafeHwnd()) return;
    CRect rc;
    GetClientRect(&rc);
    m_child->MoveWindow(rc);
}

void CCanvasHostWnd::OnSize(UINT, int cx, int cy)
{
    Default();
    if (m_child && m_child->GetSafeHwnd()) m_child->MoveWindow(0, 0, cx, cy);
}

void CSceneRulerView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    FitHosted();
}

void CSceneRulerView::SetHostedWnd(CWnd* wnd)
{
    m_hosted = wnd;
    FitHosted();
}

void CSceneRulerView::FitHosted()
{
    if (!m_hosted || !m_hosted->GetSafeHwnd()) return;
    CRect rc;
    GetClientRect(&rc);
    m_hosted->MoveWindow(rc);
}

void CSceneRulerView::OnSize(UINT, int, int)
{
    Default();
    FitHosted();
}

// Without the validation Windows would keep sending WM_PAINT for the same area.
void CSceneRulerView::OnPaint()
{
    // The canvas covers the pane.
    ValidateRect(nullptr);
}

namespace {

// Besides the bars and the pan offset, the fitter brings the selection handles, the canvas, the
// navigator and the rulers up to date.
void FitCanvasScrollBars(CWnd* canvas, int recompute)
{
    CScene* scene = FindScene();
    if (!canvas || !canvas->GetSafeHwnd() || !scene) return;
    CViewTransform& view = GetViewTransform();
    int width = 0, height = 0;
    scene->GetCanvasSize(width, height);
    // 1. The project in canvas pixels.
    const RECT project = view.SceneToViewRect(RECT{0, 0, width, height});
    const int W = project.right - project.left;
    const int H = project.bottom - project.top;
    // 2. The window with its border and bars.
    CRect outer;
    canvas->GetWindowRect(&outer);
    outer.OffsetRect(-outer.left, -outer.top);
    const int Ww = outer.Width(), Wh = outer.Height();
    // 3. Pan offset and centre shift.
    CFPoint offset = view.GetOffset();
    const CFPoint origin = view.GetOrigin();
    const float zoom = view.GetZoom();
    // Zooming about the origin shifts the project's left edge to k + offset. With origin 100 and
    // zoom 2, k is -100; an offset of 60 then puts the edge at -40, a scroll position of 40.
    const CFPoint k(origin.x * (1.0f - zoom), origin.y * (1.0f - zoom));
    const int barSize = GetSystemMetrics(SM_CYHSCROLL);
    auto setBar = [&](int bar, int range, int page, float fromOffset) {
        SCROLLINFO info;
        int position = 0;
        // With recompute set the pan offset decides the position; otherwise the bar's own position
        // does, and the offset follows it.
        if (recompute) {
            position = static_cast<int>(fromOffset);
        } else {
            canvas->GetScrollInfo(bar, &info, SIF_POS);
            position = info.nPos;
        }
        if (position < 0) position = 0;
        // Keeps the view from scrolling past the end: range 1000 with page 800 allows at most 200.
        position = std::min(position, std::max(0, range - page));
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        info.nMin = 0;
        info.nMax = range;
        info.nPage = static_cast<UINT>(std::max(0, page));
        info.nPos = position;
        canvas->SetScrollInfo(bar, &info, TRUE);
        canvas->ShowScrollBar(bar, range > page);
        return position;
    };
    // 4., 5. Horizontal.
    const int pageX = Ww - (H > Wh ? barSize : 0);
    int positionX = setBar(SB_HORZ, W, pageX, -k.x - offset.x);
    // A project narrower than the window is centred: 600 in 800 puts its left edge at 100.
    // Otherwise the clamped bar position is turned back into an offset.
    offset.x = Ww > W ? (Ww - W) * 0.5f - k.x : -k.x - static_cast<float>(positionX);
    // 6., 7. Vertical.
    const int pageY = Wh - (W > Ww ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    const int positionY = setBar(SB_VERT, H, pageY, -k.y - offset.y);
    CRect client;
    // Read only now, since showing or hiding the bars changes the client area.
    canvas->GetClientRect(&client);
    offset.y = client.Height() > H ? (client.Height() - H) * 0.5f - k.y : -k.y - static_cast<float>(positionY);
    // 8. Border and bars took room: the horizontal centring follows the client width.
    if (client.Width() != Ww || client.Height() != Wh) {
        positionX = canvas->GetScrollPos(SB_HORZ);
        offset.x = client.Width() > W ? (client.Width() - W) * 0.5f - k.x : -k.x - static_cast<float>(positionX);
    }
    // 9.
    view.SetOffset(offset);
    // The offset has to be set before these updates, as they follow the view.
    if (CScene* scene = FindScene()) scene->SetupSelectionHandles();
    if (auto* scene_wnd = dynamic_cast<CSceneWnd*>(canvas)) scene_wnd->Redraw();
    if (const auto& refresh = GetCanvasHooks().refreshNavigator) refresh();
    if (CRulerSplitter* splitter = GetRulerSplitter()) {
        splitter->UpdateRulers(2, 0, 0);
        splitter->UpdateRulers(1, 0, 0);
    }
}

// The constant exists only so that its initialiser installs the fitter before main runs.
const bool g_scrollBarsFitted = [] {
    SetCanvasScrollBarsFitter(&FitCanvasScrollBars);
    return true;
}();

}  // namespace
