/*
 * Adds a draggable frame line to the curve editor. OnSize gives the curve its rectangle and places
 * the line from it, so both depend on a size message having come. A press goes to the curve first
 * and to the line second, and moves count only while the control holds the mouse capture. A drag
 * changes the line's x, derives m_currentFrame from it, repaints and then tells the owner.
 */
#include "panels/TLCurverCtrl.h"

#include "panels/CustomControls.h"
#include "panels/OffscreenDC.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/Messages.h"
#include "platform/Pen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr COLORREF kDefaultBackground = 0xC0C0C0;
constexpr COLORREF kTimeLineColour = 0x00FF00;
constexpr COLORREF kLabelColour = 0xFF0000;  // blue
constexpr int kTimeLineGrip = 4;

}  // namespace

BOOL RegisterTLCurverCtrl(HINSTANCE)
{
    return RegisterControlClass(ButtonLikeControlClass("TLCurverCtrl", []() -> CWnd* { return new CTLCurverCtrl; }));
}

BEGIN_MESSAGE_MAP(CTLCurverCtrl, CCurverCtrl)
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_KEYDOWN()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

BOOL CTLCurverCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateControl(this, "TLCurverCtrl", RegisterTLCurverCtrl, style | WS_VISIBLE, rect, parent, id);
}

// Leaves 8 pixels free on three sides and 32 on the right. The lower limits keep the rectangle at
// least 8 pixels wide and high in a tiny window: a client 30 wide gives right = max(30 - 32, 16) =
// 16 against left = 8.
RECT CTLCurverCtrl::GetCurveRect() const
{
    CRect rc;
    GetClientRect(&rc);
    RECT r{rc.left + 8, rc.top + 8, rc.right - 32, rc.bottom - 8};
    r.right = std::max(r.right, rc.left + 16);
    r.bottom = std::max(r.bottom, rc.top + 16);
    return r;
}

// Multiplies before dividing to keep precision: with left 8, right 208 and 100 frames, frame 49
// lies at 8 + 199 * 49 / 99 = 106. The max keeps a count of one frame from dividing by zero.
int CTLCurverCtrl::TimeLineXOf(int frame) const
{
    const RECT r = m_curve.GetRect();
    return r.left + (r.right - r.left - 1) * frame / std::max(1, m_frameCount - 1);
}

bool CTLCurverCtrl::NearTimeLine(const POINT& p) const { return std::abs(p.x - m_timeLineX) <= kTimeLineGrip; }

void CTLCurverCtrl::OnSize(UINT, int, int)
{
    const RECT r = GetCurveRect();
    m_curve.SetRange(static_cast<float>(r.left), static_cast<float>(r.right), static_cast<float>(r.top),
                     static_cast<float>(r.bottom));
    // TimeLineXOf reads the curve's rectangle, so this has to come before the line is placed.
    m_curve.SetRect(r);
    m_timeLineX = TimeLineXOf(m_currentFrame);
    Invalidate(FALSE);
}

void CTLCurverCtrl::OnLButtonDown(UINT, CPoint point)
{
    SetFocus();
    if (GetCapture() == this) ::ReleaseCapture();
    m_timeLineDragging = 0;
    // When PressCurve takes the press, the line stays put even if it lies under the mouse too.
    if (PressCurve(point)) return;
    if (!NearTimeLine(point)) return;
    m_timeLineDragging = 1;
    m_lastX = point.x;
    m_lastY = point.y;
    SetCapture();
}

void CTLCurverCtrl::DragTimeLine(const CPoint& point)
{
    const RECT r = m_curve.GetRect();
    m_timeLineX = std::clamp(m_timeLineX + (point.x - m_lastX), static_cast<int>(r.left), static_cast<int>(r.right - 1));
    const int span = std::max<int>(1, r.right - r.left - 1);
    // The inverse of TimeLineXOf, rounded down: x 107 in a rectangle from 8 to 208 gives 99 * 99 /
    // 199 = 49. The line is not snapped back to that frame's 106, or slow one-pixel moves would be
    // lost.
    m_currentFrame = (m_timeLineX - r.left) * (m_frameCount - 1) / span;
    if (m_currentFrame > m_frameCount - 1) {
        m_currentFrame = m_frameCount - 1;
        m_timeLineX = TimeLineXOf(m_currentFrame);
    }
    m_lastX = point.x;
    m_lastY = point.y;
    RepaintNow();
    NMCURVETIMELINE note{};
    note.frame = m_currentFrame;
    SendControlNotify(this, &note.hdr, CVN_TIMELINE);
}

void CTLCurverCtrl::OnMouseMove(UINT, CPoint point)
{
    if (GetCapture() != this) return;
    if (point.x == m_lastX && point.y == m_lastY) return;
    if (m_dragging) DragPointTo(point);
    else if (m_timeLineDragging) DragTimeLine(point);
}

void CTLCurverCtrl::OnKeyDown(UINT key, UINT, UINT)
{
    // The keys move the frame only: the line, the picture and the owner wait for a drag.
    if (key == VK_LEFT) m_currentFrame = std::max(0, m_currentFrame - 1);
    else if (key == VK_RIGHT) m_currentFrame = std::min(m_frameCount, m_currentFrame + 1);
    else if (key == VK_DELETE) DeleteSelectedPoint();
}

BOOL CTLCurverCtrl::OnSetCursor(CWnd* wnd, UINT hitTest, UINT)
{
    if (wnd != this || hitTest != HTCLIENT) return static_cast<BOOL>(Default());
    const POINT p = CursorInClient();
    UINT cursor = IDC_ARROW;
    if (m_curve.HitTest(p).kind != CurveHitKind::None) cursor = IDC_CROSS;
    else if (NearTimeLine(p)) cursor = IDC_SIZEWE;
    ::SetCursor(::LoadCursor(nullptr, cursor));
    return TRUE;
}

void CTLCurverCtrl::DrawAll(CDC* dc)
{
    CRect rc;
    GetClientRect(&rc);
    COffscreenDC mem(dc, rc.Width(), rc.Height());
    if (m_background) mem.FillRect(&rc, CBrush::FromHandle(m_background));
    else mem.FillSolidRect(&rc, kDefaultBackground);
    const RECT r = GetCurveRect();
    DrawGrid(&mem, r, 4, 8);
    DrawCaption(&mem);
    m_curve.Draw(&mem);
    {
        CPen green(PS_SOLID, 1, kTimeLineColour);
        CPen* oldPen = mem.SelectObject(&green);
        mem.MoveTo(m_timeLineX, r.top);
        mem.LineTo(m_timeLineX, r.bottom);
        // The old pen goes back before the green one is destroyed at the end of this block,
        // because GDI does not delete a pen that is still selected.
        mem.SelectObject(oldPen);
    }
    // Made at the first paint and kept in the member for later ones.
    if (!m_timeLineFont.GetSafeHandle())
        m_timeLineFont.CreateFont(16, 8, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, "Verdana");
    CFont* oldFont = mem.SelectObject(&m_timeLineFont);
    mem.SetBkMode(TRANSPARENT);
    mem.SetTextColor(kLabelColour);
    char text[16];
    mem.TextOut(r.left, r.bottom - 16, "Source");
    mem.TextOut(r.left, r.top, "Target");
    std::snprintf(text, sizeof text, "%d", m_frameCount);
    mem.TextOut(r.right - 32, r.bottom - 16, text);
    std::snprintf(text, sizeof text, "%d", m_currentFrame);
    mem.TextOut(m_timeLineX, r.bottom / 2, text);
    mem.SelectObject(oldFont);
    mem.CopyTo(dc);
}
