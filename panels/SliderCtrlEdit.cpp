/*
 * A row that binds a caption, a numeric child field and a slider strip to one float, m_value.
 * SetPos and MoveThumbTo change it and push it into both the strip and the field; OnCommand takes
 * it from the field and updates the strip alone. Mouse changes and field changes leave by the same
 * three commands, so a host handles one sequence whatever their source. m_loaded remembers the
 * number a host loaded, so that clamping for display does not alter what the host reads back. The
 * strip's drawing and the conversions come from the templates and functions shared with
 * CSliderCtrlBar.
 */
#include "panels/SliderCtrlEdit.h"

#include "panels/CustomControls.h"
#include "panels/SliderCtrlBar.h"
#include "paint/BitmapConvert.h"
#include "platform/Bitmap.h"
#include "platform/DC.h"

#include <algorithm>

namespace {

// The strip takes the bottom 16 pixels; OnCreate and OnPaint place the field and the caption
// directly above it with the same distance written as 16, so the three must change together.
constexpr int kStripHeight = 16;
constexpr BYTE kOutlinePrecision = 8;
constexpr BYTE kAntialiasedQuality = 4;

}  // namespace

BOOL RegisterSliderCtrlEdit(HINSTANCE)
{
    WNDCLASS wc;
    wc.lpszClassName = "CSliderCtrlEdit";
    wc.style = CS_PARENTDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.pfnCreateObject = []() -> CWnd* { return new CSliderCtrlEdit; };
    return RegisterControlClass(wc);
}

BEGIN_MESSAGE_MAP(CSliderCtrlEdit, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ENABLE()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_MESSAGE(SLM_VALUE, OnValue)
    ON_MESSAGE(SLM_SETRANGE, OnSetRange)
END_MESSAGE_MAP()

BOOL CSliderCtrlEdit::Create(const char* caption, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    WNDCLASS wc;
    if (!GetClassInfo(nullptr, "CSliderCtrlEdit", &wc)) RegisterSliderCtrlEdit(nullptr);
    return CWnd::CreateEx(0, "CSliderCtrlEdit", caption ? caption : "", style | WS_CHILD, rect, parent, id);
}

CFont* CSliderCtrlEdit::CaptionFont()
{
    // Made on first use and kept in the control, since both OnCreate and OnPaint need it; the
    // caller must not delete it.
    if (!m_captionFont.GetSafeHandle())
        m_captionFont.CreateFont(13, 6, 0, 0, FW_MEDIUM, FALSE, FALSE, FALSE, DEFAULT_CHARSET, kOutlinePrecision, 0,
                                 kAntialiasedQuality, 0, "Verdana");
    return &m_captionFont;
}

void CSliderCtrlEdit::SplitCaption(std::string* label, std::string* unit) const
{
    const std::string text = GetWindowText();
    // "Size|px" gives "Size" and "px", and "a|b|c" gives "a|b" and "c". Either output pointer may
    // be null.
    const auto bar = text.rfind('|');
    if (label) *label = bar == std::string::npos ? text : text.substr(0, bar);
    if (unit) *unit = bar == std::string::npos ? std::string() : text.substr(bar + 1);
}

int CSliderCtrlEdit::OnCreate(LPCREATESTRUCT)
{
    CRect rc;
    GetClientRect(&rc);
    // 47 pixels wide and 16 high, ending 8 from the right edge.
    CRect field(rc.right - 55, rc.bottom - 32, rc.right - 8, rc.bottom - 16);
    std::string unit;
    SplitCaption(nullptr, &unit);
    if (!unit.empty()) {
        CClientDC dc(this);
        CFont* old = dc.SelectObject(CaptionFont());
        // The unit is drawn ending 8 pixels from the right edge, so the field moves left by the
        // unit's width plus a gap of 3. The caption font has to be selected first, or the width
        // would not match what OnPaint draws.
        field.OffsetRect(-(dc.GetTextExtent(unit).cx + 3), 0);
        dc.SelectObject(old);
    }
    m_field.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, field, this, kSliderEditFieldId);
    m_trackLeft = static_cast<float>(rc.left + m_thumbWidth / 2);
    m_trackRight = static_cast<float>(rc.right - m_thumbWidth / 2);
    m_thumbPos = m_trackLeft;
    // Creation sets this range whatever was set before, so SetRange belongs after Create.
    m_minimum = -100;
    m_maximum = 100;
    m_field.SetRange(-100, 100);
    if (GetStyle() & SES_POPUPMODE) {
        SetCapture();
        m_dragging = 1;
        m_lastX = -1;
    }
    // Last, because it needs the track, the range and the field to be in place.
    SetPos(m_value);
    return 0;
}

float CSliderCtrlEdit::ValueToPosition(float value) const
{
    return SliderValueToPosition(value, m_minimum, m_maximum, m_trackLeft, m_trackRight);
}

float CSliderCtrlEdit::PositionToValue(float x) const
{
    return SliderPositionToValue(x, m_minimum, m_maximum, m_trackLeft, m_trackRight);
}

RECT CSliderCtrlEdit::GetThumbRect() const
{
    CRect rc;
    GetClientRect(&rc);
    // The position is kept as a float so that small steps are not lost; it is cut to whole pixels
    // only for hit testing and drawing.
    return SliderThumbRect(static_cast<int>(m_thumbPos), rc.bottom, m_thumbWidth, m_thumbHeight);
}

void CSliderCtrlEdit::RedrawStrip()
{
    if (!m_hWnd) return;
    CRect rc;
    GetClientRect(&rc);
    CRect strip(rc.left, rc.bottom - kStripHeight, rc.right, rc.bottom);
    // Only the strip is invalidated, so the caption is not redrawn at each step of a drag.
    InvalidateRect(&strip, FALSE);
}

void CSliderCtrlEdit::SetPos(float value)
{
    m_value = std::max(m_minimum, std::min(value, m_maximum));
    m_thumbPos = ValueToPosition(m_value);
    RedrawStrip();
    // Before creation there is no field to fill; OnCreate calls SetPos again once it exists.
    if (m_field.GetSafeHwnd()) m_field.SetValue(m_value);
}

void CSliderCtrlEdit::SetRange(int minimum, int maximum)
{
    if (minimum == maximum) maximum = minimum + 1;
    m_minimum = static_cast<float>(minimum);
    m_maximum = static_cast<float>(maximum);
    m_field.SetRange(minimum, maximum);
}

LRESULT CSliderCtrlEdit::OnValue(WPARAM wParam, LPARAM lParam)
{
    // lParam is the address of a float in both directions, unlike CSliderCtrlBar, which takes the
    // number itself when setting. A null address does nothing.
    auto* value = reinterpret_cast<float*>(lParam);
    if (!value) return 1;
    if (wParam == 0) {
        SetPos(*value);
        // Keeps the number as loaded beside the number shown: 150 loaded into -100 to 100 shows
        // 100 but still reads back as 150 until the shown value changes.
        m_loaded.Load(*value, m_value);
    } else if (wParam == 1) {
        *value = static_cast<float>(m_loaded.Read(m_value));
    }
    return 1;
}

LRESULT CSliderCtrlEdit::OnSetRange(WPARAM wParam, LPARAM lParam)
{
    // A value loaded before the range was set is shown anew within the new range.
    const float held = static_cast<float>(m_loaded.Read(m_value));
    SetRange(static_cast<int>(wParam), static_cast<int>(lParam));
    SetPos(held);
    m_loaded.Load(held, m_value);
    return 1;
}

void CSliderCtrlEdit::OnEnable(BOOL) { Invalidate(FALSE); }

void CSliderCtrlEdit::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    const int w = std::max<LONG>(1, rc.Width());
    CRect strip(0, 0, w, kStripHeight);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, w, kStripHeight);
    CBitmap* old = mem.SelectObject(&bitmap);
    // The strip is drawn with its bottom at the bitmap's bottom, then only it is copied.
    mem.SetViewportOrg(0, -(rc.Height() - kStripHeight));
    // DrawSliderStrip measures from the client's bottom. In a client 40 high the origin is moved
    // up by 24, so client rows 24 to 39 fall on bitmap rows 0 to 15. The single inner tick marks
    // the middle, which is 0 in the range -100 to 100.
    DrawSliderStrip(&mem, rc, static_cast<int>(m_trackLeft), static_cast<int>(m_trackRight), static_cast<int>(m_thumbPos),
                    m_thumbWidth, m_thumbHeight, m_thumbColour, 1, IsWindowEnabled() != FALSE);
    // The origin goes back to zero so that the copy below reads from the bitmap's first row.
    mem.SetViewportOrg(0, 0);
    dc.FillSolidRect(0, 0, w, std::max<LONG>(0, rc.Height() - kStripHeight), GetButtonFaceColor());
    dc.BitBlt(0, rc.Height() - kStripHeight, w, kStripHeight, &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
    (void)strip;

    std::string label, unit;
    SplitCaption(&label, &unit);
    CFont* oldFont = dc.SelectObject(CaptionFont());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    // Measured over the whole caption, so the label and the unit share one top.
    const int h = dc.GetTextExtent(GetWindowText()).cy;
    const int top = rc.bottom - h - 16;
    dc.TextOut(6, top, label);
    if (!unit.empty()) dc.TextOut(rc.right - dc.GetTextExtent(unit).cx - 8, top, unit);
    dc.SelectObject(oldFont);
}

void CSliderCtrlEdit::EndDrag()
{
    m_dragging = 0;
    if (GetCapture() == this) ::ReleaseCapture();
    ::ClipCursor(nullptr);
}

void CSliderCtrlEdit::MoveThumbTo(float x)
{
    m_thumbPos = std::max(m_trackLeft, std::min(x, m_trackRight));
    m_value = PositionToValue(m_thumbPos);
    RedrawStrip();
    m_field.SetValue(m_value);
    // Repaints the field at once, so the number keeps up with the thumb during a fast drag instead
    // of waiting for the queue to empty.
    m_field.UpdateWindow();
}

void CSliderCtrlEdit::OnLButtonDown(UINT, CPoint point)
{
    if (m_dragging) {
        EndDrag();
        return;
    }
    const CRect thumb(GetThumbRect());
    if (thumb.PtInRect(point)) {
        SetCapture();
        CRect clip(static_cast<int>(m_trackLeft) - 10, thumb.top, static_cast<int>(m_trackRight) + 10, thumb.bottom);
        ClientToScreen(&clip);
        ::ClipCursor(&clip);
        m_dragging = 1;
        SendControlCommand(this, CCN_BEGINCHANGE);
        return;
    }
    MoveThumbTo(static_cast<float>(point.x));
    // A jump has no drag around it, so the full sequence is sent here and a host waiting for
    // CCN_ENDCHANGE still gets it.
    SendControlCommand(this, CCN_BEGINCHANGE);
    SendControlCommand(this, CCN_CHANGE);
    SendControlCommand(this, CCN_ENDCHANGE);
}

void CSliderCtrlEdit::OnMouseMove(UINT, CPoint point)
{
    if (!m_dragging) return;
    float x = static_cast<float>(point.x);
    if (GetStyle() & SES_POPUPMODE) {
        if (m_lastX == -1) {
            m_lastX = point.x;
            m_lastY = point.y;
            return;
        }
        // Relative movement, as in CSliderCtrlBar; the clamped thumb position is the base for each
        // step.
        x = m_thumbPos + static_cast<float>(point.x - m_lastX);
        m_lastX = point.x;
        m_lastY = point.y;
    }
    MoveThumbTo(x);
    SendControlCommand(this, CCN_CHANGE);
}

void CSliderCtrlEdit::OnLButtonUp(UINT, CPoint)
{
    if (m_dragging) {
        EndDrag();
        SendControlCommand(this, CCN_ENDCHANGE);
    }
    if (GetStyle() & SES_POPUPMODE)
        if (CWnd* parent = GetParent()) parent->PostMessage(WM_COMMAND, IDCANCEL, 0);
}

BOOL CSliderCtrlEdit::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT code = HIWORD(wParam);
    if (LOWORD(wParam) == kSliderEditFieldId && (code == CCN_BEGINCHANGE || code == CCN_CHANGE || code == CCN_ENDCHANGE)) {
        // The field keeps its text; only the strip follows it.
        m_value = std::max(m_minimum, std::min(static_cast<float>(m_field.GetValue()), m_maximum));
        m_thumbPos = ValueToPosition(m_value);
        RedrawStrip();
        SendControlCommand(this, code);
        return TRUE;
    }
    return CWnd::OnCommand(wParam, lParam);
}
