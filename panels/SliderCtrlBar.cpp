/*
 * A slider over an integer range, with drawing and thumb geometry in free functions that take
 * plain numbers. OnCreate fixes the track; after that SetPos turns a value into a thumb position,
 * and MoveThumbTo turns a mouse position into a value. Notify reports only changes made with the
 * mouse, so a host can call SetPos or send SLM_VALUE without getting a message back. In popup mode
 * the drag is already on when creation ends, and the button release asks the parent to close.
 */
#include "panels/SliderCtrlBar.h"

#include "panels/CustomControls.h"
#include "paint/BitmapConvert.h"
#include "platform/Bitmap.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/Pen.h"

#include <algorithm>

BOOL RegisterSliderCtrlBar(HINSTANCE)
{
    WNDCLASS wc;
    wc.lpszClassName = "CSliderCtrlBar";
    wc.style = CS_PARENTDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.pfnCreateObject = []() -> CWnd* { return new CSliderCtrlBar; };
    return RegisterControlClass(wc);
}

RECT SliderThumbRect(int x, int bottom, int thumbWidth, int thumbHeight)
{
    // A 12 by 6 thumb at x on a strip with bottom 40 gives a centre of 35 and a rectangle from x -
    // 7, 31 to x + 7, 39. DrawSliderStrip then puts its scale line at 30, just above the thumb's
    // point.
    const int cy = bottom - (thumbHeight / 2 + 2);
    const int hw = thumbWidth / 2 + 1, hh = thumbHeight / 2 + 1;
    return RECT{x - hw, cy - hh, x + hw, cy + hh};
}

void DrawSliderStrip(CDC* dc, const RECT& client, int trackLeft, int trackRight, int thumbX, int thumbWidth,
                     int thumbHeight, COLORREF thumbColour, int innerTicks, bool enabled)
{
    const COLORREF scaleColour = enabled ? RGB(0, 0, 0) : GetSysColor(COLOR_GRAYTEXT);
    if (!enabled) thumbColour = scaleColour;
    dc->FillSolidRect(&client, GetButtonFaceColor());
    const RECT t = SliderThumbRect(thumbX, client.bottom, thumbWidth, thumbHeight);
    {
        // The block ends the life of the pen and brush only after the old ones are selected back,
        // since GDI objects must not be deleted while a DC holds them.
        CPen pen(PS_SOLID, 1, thumbColour);
        CBrush brush(thumbColour);
        CPen* oldPen = dc->SelectObject(&pen);
        CBrush* oldBrush = dc->SelectObject(&brush);
        const POINT triangle[3] = {{t.right, t.bottom}, {t.left, t.bottom}, {(t.left + t.right) / 2, t.top}};
        dc->Polygon(triangle, 3);
        dc->SelectObject(oldBrush);
        dc->SelectObject(oldPen);
    }
    CPen scale(PS_SOLID, 1, scaleColour);
    CPen* old = dc->SelectObject(&scale);
    const int y = client.bottom - (thumbHeight + 4);
    dc->MoveTo(trackLeft, y);
    dc->LineTo(trackRight, y);
    dc->MoveTo(trackLeft, y);
    dc->LineTo(trackLeft, y - 6);
    // LineTo leaves out its last pixel, so the scale line stops one short of trackRight; this tick
    // starts there and fills the corner.
    dc->MoveTo(trackRight, y);
    dc->LineTo(trackRight, y - 6);
    for (int i = 1; i <= innerTicks; ++i) {
        // Multiplying before dividing spreads the rounding: a track from 6 to 206 with 4 inner
        // ticks has them at 46, 86, 126 and 166.
        const int x = trackLeft + i * (trackRight - trackLeft) / (innerTicks + 1);
        dc->MoveTo(x, y);
        dc->LineTo(x, y - 4);
    }
    dc->SelectObject(old);
}

BEGIN_MESSAGE_MAP(CSliderCtrlBar, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ENABLE()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_MESSAGE(SLM_VALUE, OnValue)
END_MESSAGE_MAP()

BOOL CSliderCtrlBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    WNDCLASS wc;
    if (!GetClassInfo(nullptr, "CSliderCtrlBar", &wc)) RegisterSliderCtrlBar(nullptr);
    return CWnd::CreateEx(0, "CSliderCtrlBar", "", style | WS_CHILD, rect, parent, id);
}

int CSliderCtrlBar::OnCreate(LPCREATESTRUCT)
{
    CRect rc;
    GetClientRect(&rc);
    // The track is fixed at creation; later resizing keeps it.
    m_trackLeft = rc.left + m_thumbWidth / 2;
    m_trackRight = rc.right - m_thumbWidth / 2;
    m_thumbPos = m_trackLeft;
    // The popup starts in mid-drag, with the capture taken here because no press on the thumb will
    // do it. A m_lastX of -1 tells OnMouseMove that no pointer position is known yet.
    if (GetStyle() & SBS_POPUPMODE) {
        SetCapture();
        m_dragging = 1;
        m_lastX = -1;
    }
    return 0;
}

int CSliderCtrlBar::ValueToPosition(int value) const
{
    // Integer division drops fractions, so the two conversions need not undo each other. On a
    // track from 6 to 206 with the range 0 to 255, value 128 goes to 106, and 106 reads back as
    // 127. SetPos therefore keeps the value it was given and does not read it back from the thumb.
    return SliderValueToPosition(value, m_minimum, m_maximum, m_trackLeft, m_trackRight);
}

int CSliderCtrlBar::PositionToValue(int x) const
{
    return SliderPositionToValue(x, m_minimum, m_maximum, m_trackLeft, m_trackRight);
}

RECT CSliderCtrlBar::GetThumbRect() const
{
    CRect rc;
    GetClientRect(&rc);
    return SliderThumbRect(m_thumbPos, rc.bottom, m_thumbWidth, m_thumbHeight);
}

void CSliderCtrlBar::SetPos(int value)
{
    if (value == m_value) return;
    m_value = std::max(m_minimum, std::min(value, m_maximum));
    m_thumbPos = ValueToPosition(m_value);
    if (m_hWnd) Invalidate(FALSE);
}

void CSliderCtrlBar::SetRange(int minimum, int maximum)
{
    m_minimum = minimum;
    // Equal limits are widened by one, 5 and 5 becoming 5 and 6, so the range never has zero
    // length. Set the range before the value, because SetPos places the thumb by the limits in
    // force at that moment.
    m_maximum = minimum == maximum ? minimum + 1 : maximum;
}

void CSliderCtrlBar::GetRange(int* minimum, int* maximum) const
{
    if (minimum) *minimum = m_minimum;
    if (maximum) *maximum = m_maximum;
}

LRESULT CSliderCtrlBar::OnValue(WPARAM wParam, LPARAM lParam)
{
    // wParam 0 takes the value in lParam itself; wParam 1 takes lParam as the address of an int to
    // fill.
    if (wParam == 0) SetPos(static_cast<int>(lParam));
    else if (wParam == 1) {
        if (auto* out = reinterpret_cast<int*>(lParam)) *out = m_value;
    }
    return 1;
}

void CSliderCtrlBar::OnEnable(BOOL) { Invalidate(FALSE); }

void CSliderCtrlBar::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    // At least one pixel each way, so that a client of no size still gets a bitmap.
    bitmap.CreateCompatibleBitmap(&dc, std::max<LONG>(1, rc.Width()), std::max<LONG>(1, rc.Height()));
    CBitmap* old = mem.SelectObject(&bitmap);
    DrawSliderStrip(&mem, rc, m_trackLeft, m_trackRight, m_thumbPos, m_thumbWidth, m_thumbHeight, m_thumbColour, 4,
                    IsWindowEnabled() != FALSE);
    dc.BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
}

void CSliderCtrlBar::Notify(UINT code)
{
    NMSLIDERBAR nm;
    // Only the low byte travels: 300 would arrive as 44. For wider ranges the full value comes
    // from GetPos or SLM_VALUE.
    nm.value = static_cast<BYTE>(m_value & 0xFF);
    SendControlNotify(this, &nm.hdr, code);
}

void CSliderCtrlBar::EndDrag()
{
    m_dragging = 0;
    if (GetCapture() == this) ::ReleaseCapture();
    ::ClipCursor(nullptr);
}

void CSliderCtrlBar::MoveThumbTo(int x)
{
    // Clamped to the track; a track of no length pins the thumb at its left end.
    m_thumbPos = std::max(m_trackLeft, std::min(x, m_trackRight));
    m_value = PositionToValue(m_thumbPos);
    Invalidate(FALSE);
}

void CSliderCtrlBar::OnLButtonDown(UINT, CPoint point)
{
    if (m_dragging) {
        EndDrag();
        return;
    }
    const CRect thumb(GetThumbRect());
    if (thumb.PtInRect(point)) {
        SetCapture();
        CRect clip(m_trackLeft - 10, thumb.top, m_trackRight + 10, thumb.bottom);
        ClientToScreen(&clip);
        ::ClipCursor(&clip);
        m_dragging = 1;
        return;
    }
    MoveThumbTo(point.x);
    Notify(SLN_DRAG);
    // A jump of the thumb is a whole change, not the start of a drag: hosts that act only when
    // a change is complete take it too.
    Notify(SLN_RELEASE);
}

void CSliderCtrlBar::OnMouseMove(UINT, CPoint point)
{
    if (!m_dragging) return;
    int x = point.x;
    if (GetStyle() & SBS_POPUPMODE) {
        // Relative: the first move only records where the pointer is.
        if (m_lastX == -1) {
            m_lastX = point.x;
            m_lastY = point.y;
            return;
        }
        // The thumb moves by the pointer's step: at 100, a move from 250 to 253 takes it to 103.
        // The last position is updated even when the track end stops the thumb, so turning back
        // moves it at once.
        x = m_thumbPos + (point.x - m_lastX);
        m_lastX = point.x;
        m_lastY = point.y;
    }
    MoveThumbTo(x);
    Notify(SLN_DRAG);
}

void CSliderCtrlBar::OnLButtonUp(UINT, CPoint)
{
    if (m_dragging) {
        EndDrag();
        Notify(SLN_RELEASE);
    }
    // Posted, not sent, so this handler returns before the parent acts on the cancel and perhaps
    // destroys the slider.
    if (GetStyle() & SBS_POPUPMODE)
        if (CWnd* parent = GetParent()) parent->PostMessage(WM_COMMAND, IDCANCEL, 0);
}

void DDX_SliderBar(CDataExchange* dx, int id, int& value)
{
    CWnd* item = dx && dx->m_pDlgWnd ? dx->m_pDlgWnd->GetDlgItem(id) : nullptr;
    if (!item) return;
    // The two directions pass lParam differently, an address when saving and the number itself
    // when loading, to match OnValue. With no control of this id, value is left as it was.
    if (dx->m_bSaveAndValidate) item->SendMessage(SLM_VALUE, 1, reinterpret_cast<LPARAM>(&value));
    else item->SendMessage(SLM_VALUE, 0, static_cast<LPARAM>(value));
}
