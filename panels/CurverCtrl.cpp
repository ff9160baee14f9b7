/*
 * Shows and edits a curve whose points are kept in client pixels, with y growing downwards.
 * SetCurve mirrors and scales a host's curve into that space, and GetCurve mirrors a copy back. A
 * press selects or inserts a point and captures the mouse, moves then drag it, and the release
 * ends the drag. m_dragging and the last cursor position carry the state between these messages,
 * and SendChanged tells the owner of moves and deletions.
 */
#include "panels/CurverCtrl.h"

#include "geometry/CurveModel.h"
#include "panels/CustomControls.h"
#include "panels/OffscreenDC.h"
#include "platform/Messages.h"
#include "platform/WinApp.h"

#include <algorithm>

namespace {

constexpr UINT kPointCursor = 120;
constexpr UINT kCurveCursor = 180;
constexpr BYTE kAntialiased = 4;

}  // namespace

BOOL RegisterCurverCtrl(HINSTANCE)
{
    return RegisterControlClass(ButtonLikeControlClass("CurverCtrl", []() -> CWnd* { return new CCurverCtrl; }));
}

BEGIN_MESSAGE_MAP(CCurverCtrl, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_KEYDOWN()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

BOOL CCurverCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateControl(this, "CurverCtrl", RegisterCurverCtrl, style | WS_VISIBLE, rect, parent, id);
}

// Range and rectangle are made equal, so curve units are pixels. A client area of 200 by 150 gives
// x 8..192 and y 18..142.
int CCurverCtrl::OnCreate(LPCREATESTRUCT)
{
    const RECT r = GetCurveRect();
    m_curve.SetRect(r);
    m_curve.SetRange(static_cast<float>(r.left), static_cast<float>(r.right), static_cast<float>(r.top),
                     static_cast<float>(r.bottom));
    return 0;
}

RECT CCurverCtrl::GetCurveRect() const
{
    CRect rc;
    GetClientRect(&rc);
    return RECT{rc.left + 8, rc.top + 18, rc.right - 8, rc.bottom - 8};
}

// The mirror puts large values at the top. In a 0..255 range drawn on y 18..142, 255 is mirrored
// to 0 and then lands on pixel 18.
void CCurverCtrl::SetCurve(const CSplineCurve& curve)
{
    m_curve.Assign(curve);
    m_curve.FlipY();
    const RECT r = m_curve.GetRect();
    m_curve.SetRange(static_cast<float>(r.left), static_cast<float>(r.right), static_cast<float>(r.top),
                     static_cast<float>(r.bottom));
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CCurverCtrl::GetCurve(CSplineCurve& curve) const
{
    curve.Assign(m_curve);
    curve.FlipY();
}

void CCurverCtrl::GetCurve(CCurveModel& curve) const
{
    // The cast picks the CSplineCurve overload; without it this function would call itself without
    // end.
    GetCurve(static_cast<CSplineCurve&>(curve));
    curve.ClearSegments();
}

void CCurverCtrl::SendChanged()
{
    NMHDR header{};
    SendControlNotify(this, &header, CVN_CHANGED);
}

// UpdateWindow paints at once instead of waiting for the queue, so a drag shows the new curve
// before the owner handles the change.
void CCurverCtrl::RepaintNow()
{
    if (!GetSafeHwnd()) return;
    Invalidate(FALSE);
    UpdateWindow();
}

void CCurverCtrl::DeleteSelectedPoint()
{
    m_curve.DeleteSelected();
    SendChanged();
    if (GetSafeHwnd()) Invalidate(FALSE);
}

// WM_SETCURSOR carries no mouse position, so OnSetCursor has to ask for it.
POINT CCurverCtrl::CursorInClient() const
{
    POINT p{};
    ::GetCursorPos(&p);
    ScreenToClient(&p);
    return p;
}

void CCurverCtrl::OnPaint()
{
    CPaintDC dc(this);
    DrawAll(&dc);
}

// Multiplying before dividing puts the last line exactly on the edge. With y 18..142 and 9 rows
// the lines are at 18, 33, 49 and so on to 142. The check for 2 also keeps the divisor from being
// 0.
void CCurverCtrl::DrawGrid(CDC* dc, const RECT& r, int rows, int columns)
{
    if (rows >= 2)
        for (int i = 0; i < rows; ++i) {
            const int y = r.top + i * (r.bottom - r.top) / (rows - 1);
            dc->MoveTo(r.left, y);
            dc->LineTo(r.right, y);
        }
    if (columns >= 2)
        for (int i = 0; i < columns; ++i) {
            const int x = r.left + i * (r.right - r.left) / (columns - 1);
            dc->MoveTo(x, r.top);
            dc->LineTo(x, r.bottom);
        }
}

void CCurverCtrl::DrawCaption(CDC* dc)
{
    // Made at the first paint and kept. The old font is selected back so that the DC doesn't hold
    // this one after the call.
    if (!m_labelFont.GetSafeHandle())
        m_labelFont.CreateFont(13, 6, 0, 0, FW_MEDIUM, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, kAntialiased, 0, "Verdana");
    CFont* oldFont = dc->SelectObject(&m_labelFont);
    dc->SetBkMode(TRANSPARENT);
    dc->TextOut(8, 0, GetWindowText());
    dc->SelectObject(oldFont);
}

// Everything is drawn off-screen and copied in one go; with OnEraseBkgnd doing nothing, this
// avoids flicker. The smaller side sets the grid: 200 by 150 gives 150 / 16 = 9 lines each way.
void CCurverCtrl::DrawAll(CDC* dc)
{
    CRect rc;
    GetClientRect(&rc);
    COffscreenDC mem(dc, rc.Width(), rc.Height());
    mem.FillSolidRect(&rc, GetSysColor(COLOR_BTNFACE));
    const int n = std::min(rc.Width(), rc.Height()) / 16;
    DrawGrid(&mem, GetCurveRect(), n, n);
    DrawCaption(&mem);
    m_curve.Draw(&mem);
    mem.CopyTo(dc);
}

bool CCurverCtrl::PressCurve(const CPoint& point)
{
    const CurveHit hit = m_curve.HitTest(point);
    if (hit.kind == CurveHitKind::Point) {
        m_curve.SetSelected(hit.index);
    } else if (hit.kind == CurveHitKind::Curve) {
        // The new point takes the curve's own y at the clicked x, so it starts on the line rather
        // than at the cursor.
        m_curve.SetSelected(m_curve.InsertPoint(CFPoint(static_cast<float>(point.x), hit.y)));
    } else {
        return false;
    }
    Invalidate(FALSE);
    m_lastX = point.x;
    m_lastY = point.y;
    m_dragging = 1;
    SetCapture();
    return true;
}

void CCurverCtrl::OnLButtonDown(UINT, CPoint point)
{
    // Without the focus, the Delete key would not reach OnKeyDown.
    SetFocus();
    if (GetCapture() == this) ::ReleaseCapture();
    PressCurve(point);
}

void CCurverCtrl::DragPointTo(const CPoint& point)
{
    // Mouse messages can arrive without any movement; these cause no repaint and no notice.
    if (point.x == m_lastX && point.y == m_lastY) return;
    m_curve.MoveSelectedY(static_cast<float>(m_lastY));
    m_lastX = point.x;
    m_lastY = point.y;
    RepaintNow();
    SendChanged();
}

void CCurverCtrl::OnMouseMove(UINT, CPoint point)
{
    if (GetCapture() != this || !m_dragging) return;
    // The limit is the curve rectangle plus 4 pixels, not the control's edge: x 8..192 allows 4 to
    // 195, as PtInRect leaves out the right side.
    CRect out(m_curve.GetRect());
    out.InflateRect(4, 4);
    if (!out.PtInRect(point)) {
        // Dragged out of the control: an inner point goes, the ends stay.
        m_dragging = 0;
        ::ReleaseCapture();
        m_curve.DeleteSelected();
        RepaintNow();
        SendChanged();
        return;
    }
    DragPointTo(point);
}

void CCurverCtrl::OnLButtonUp(UINT, CPoint)
{
    if (GetCapture() == this) ::ReleaseCapture();
    m_dragging = 0;
}

void CCurverCtrl::OnKeyDown(UINT key, UINT, UINT)
{
    if (key == VK_DELETE) DeleteSelectedPoint();
}

BOOL CCurverCtrl::OnSetCursor(CWnd* wnd, UINT hitTest, UINT)
{
    if (wnd != this || hitTest != HTCLIENT) return static_cast<BOOL>(Default());
    const CurveHit hit = m_curve.HitTest(CursorInClient());
    HCURSOR cursor = nullptr;
    if (hit.kind == CurveHitKind::Point) cursor = ::LoadCursor(AfxGetInstanceHandle(), kPointCursor);
    else if (hit.kind == CurveHitKind::Curve) cursor = ::LoadCursor(AfxGetInstanceHandle(), kCurveCursor);
    ::SetCursor(cursor ? cursor : ::LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}
