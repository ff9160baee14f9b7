/*
 * Arranges four child panes, two rulers, their corner and the canvas pane, and tells the rulers
 * where the project lies in the view. CreatePanes has to succeed first: it makes the windows,
 * starts with the rulers hidden and publishes the splitter through GetRulerSplitter. From then on
 * m_rulerSize decides the layout; ShowRulers changes it and RecalcLayout moves the panes, as it
 * also does on every resize. UpdateRulers turns the view transform into ruler origins and hands
 * them to both rulers.
 */
#include "shell/RulerSplitter.h"

#include "geometry/ViewTransform.h"
#include "model/Scene.h"
#include "platform/DC.h"
#include "platform/FrameWnd.h"
#include "platform/WinApp.h"
#include "shell/CanvasHostWnd.h"
#include "shell/RulerView.h"

BEGIN_MESSAGE_MAP(CRulerSplitter, CWnd)
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

namespace {
CRulerSplitter* g_splitter = nullptr;
constexpr int kRulerThickness = 16;
constexpr int kPaneFirst = 0xE900;  // the class library's first pane id
// Sixteen ids are reserved per row, so the canvas pane at (1, 1) gets 0xE900 + 16 + 1 = 0xE911.
// GetPane finds a pane by the same sum.
int PaneId(int row, int column) { return kPaneFirst + row * 16 + column; }
} // namespace

CRulerSplitter* GetRulerSplitter() { return g_splitter; }

CRulerSplitter::CRulerSplitter() { m_lineBrush.CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW)); }

CRulerSplitter::~CRulerSplitter()
{
    // GetRulerSplitter must not hand out a destroyed splitter, but another instance that has taken
    // the place stays registered.
    if (g_splitter == this) g_splitter = nullptr;
    if (GetSafeHwnd()) DestroyWindow();
}

CSceneRulerView* CRulerSplitter::CreatePanes(CWnd* host)
{
    CRect rc;
    if (host) host->GetClientRect(&rc);
    if (!CreateEx(0, AfxRegisterWndClass(0).c_str(), "", WS_CHILD | WS_VISIBLE, rc, host, kPaneFirst)) return nullptr;
    auto make = [this](CView* view, int row, int column) -> bool {
        if (view->CreateEx(0, "AfxFrameOrView", "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 0, 0}, this,
                           static_cast<UINT>(PaneId(row, column))))
            return true;
        delete view;
        return false;
    };
    m_corner = new CRulerCornerView;
    m_horizontal = new CRulerView;
    m_vertical = new CRulerView;
    m_sceneView = new CSceneRulerView;
    // A view that failed to be created deleted itself; the pointer must not be used then.
    if (!make(m_corner, 0, 0)) m_corner = nullptr;
    if (!make(m_horizontal, 0, 1)) m_horizontal = nullptr;
    if (!make(m_vertical, 1, 0)) m_vertical = nullptr;
    if (!make(m_sceneView, 1, 1)) m_sceneView = nullptr;
    // One missing pane fails the whole call, before g_splitter is set, so callers of
    // GetRulerSplitter do not meet a half-built layout.
    if (!m_corner || !m_horizontal || !m_vertical || !m_sceneView) return nullptr;
    m_horizontal->SetOrientation(1);
    m_vertical->SetOrientation(0);
    m_rulerSize = 0;
    g_splitter = this;
    SetActivePane(1, 1);
    RecalcLayout();
    return m_sceneView;
}

CWnd* CRulerSplitter::GetPane(int row, int column) const { return GetDlgItem(PaneId(row, column)); }

void CRulerSplitter::SetActivePane(int row, int column)
{
    m_activeRow = row;
    m_activeColumn = column;
}

void CRulerSplitter::GetActivePane(int* row, int* column) const
{
    if (row) *row = m_activeRow;
    if (column) *column = m_activeColumn;
}

void CRulerSplitter::ShowRulers(int show, int remember)
{
    m_rulerSize = show ? kRulerThickness : 0;
    m_gap = 1;
    if (remember) m_rulersShown = show;
    RecalcLayout();
    if (CWinApp* app = AfxGetApp()) app->WriteProfileInt("ruler", "Show", show);
    Invalidate(TRUE);
}

void CRulerSplitter::RecalcLayout()
{
    if (!GetSafeHwnd()) return;
    CRect rc;
    GetClientRect(&rc);
    const int r = m_rulerSize;
    // Rulers of 16 pixels and a gap of 1 give an inset of 17: an 800 by 600 client leaves the
    // canvas 783 by 583 at (17, 17). Hidden rulers give 0 and the canvas fills the client.
    const int inset = r > 0 ? r + m_gap : 0;
    const int w = rc.Width(), h = rc.Height();
    auto place = [](CWnd* pane, int x, int y, int cx, int cy, bool visible) {
        if (!pane || !pane->GetSafeHwnd()) return;
        pane->MoveWindow(x, y, std::max(0, cx), std::max(0, cy));
        pane->ShowWindow(visible ? SW_SHOW : SW_HIDE);
    };
    place(m_corner, 0, 0, r, r, r > 0);
    place(m_horizontal, inset, 0, w - inset, r, r > 0);
    place(m_vertical, 0, inset, r, h - inset, r > 0);
    place(m_sceneView, inset, inset, w - inset, h - inset, true);
}

void CRulerSplitter::UpdateRulers(int which, int x, int y)
{
    CScene* scene = FindScene();
    if (!scene) return;
    int width = 0, height = 0;
    scene->GetCanvasSize(width, height);
    const CViewTransform& view = GetViewTransform();
    // The negated corner is the scene origin's distance before the ruler's pixel 0. A project
    // drawn 40 pixels into the view passes -40, so the ruler begins with negative values.
    const RECT project = view.SceneToViewRect(RECT{0, 0, width, height});
    const float zoom = view.GetZoom();
    if (which == 1) {
        if (m_vertical) m_vertical->Update(which, -project.left, -project.top, x, y, 100, 100, zoom);
        if (m_horizontal) m_horizontal->Update(which, -project.left, -project.top, x, y, 100, 100, zoom);
        return;
    }
    if (m_horizontal) m_horizontal->Update(which, -project.left, -project.top, x, y, 100, 100, zoom);
    if (m_vertical) m_vertical->Update(which, -project.left, -project.top, x, y, 100, 100, zoom);
}

void CRulerSplitter::OnSize(UINT, int, int) { RecalcLayout(); }

BOOL CRulerSplitter::OnEraseBkgnd(CDC* dc)
{
    // Without rulers there is no gap between the panes, so no separator is drawn.
    if (m_rulerSize <= 0) return 0;
    CRect rc;
    GetClientRect(&rc);
    const RECT below{0, m_rulerSize, rc.right, m_rulerSize + 1};
    const RECT beside{m_rulerSize, 0, m_rulerSize + 1, rc.bottom};
    dc->FillRect(&below, &m_lineBrush);
    dc->FillRect(&beside, &m_lineBrush);
    return 0;
}

void CRulerSplitter::OnPaint()
{
    CPaintDC dc(this);
    OnEraseBkgnd(&dc);
}
