/*
 * A slider window for one colour channel that keeps a value, a thumb position and a track in step.
 * Layout derives the track from the client width and places the thumb from the value, as SetValue
 * does, while MoveThumbTo works back from a mouse position to the value. The mouse handlers run a
 * drag through the dragging flag, the mouse capture and a cursor clip, and report through Send.
 * Values that arrive by SLM_VALUE or NM_SETCOLOR repaint the control but send nothing.
 */
#include "panels/SliderBarCtrl.h"

#include "paint/BitmapConvert.h"
#include "panels/CustomControls.h"
#include "platform/Bitmap.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/Messages.h"
#include "platform/Pen.h"

#include <algorithm>

namespace {
// Indexed by Channel(), so the order must stay alpha, red, green, blue.
const char* const kTips[4] = {"Modify Transparency", "Modify Red", "Modify Green", "Modify Blue"};
}

BOOL RegisterSliderBarCtrl(HINSTANCE)
{
    WNDCLASS wc;
    wc.lpszClassName = "CSliderBarCtrl";
    wc.style = CS_PARENTDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.pfnCreateObject = []() -> CWnd* { return new CSliderBarCtrl; };
    return RegisterControlClass(wc);
}

BEGIN_MESSAGE_MAP(CSliderBarCtrl, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_MESSAGE(SLM_VALUE, OnValue)
END_MESSAGE_MAP()

BOOL CSliderBarCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    WNDCLASS wc;
    // The class is registered on first use, so a caller need not register it beforehand.
    if (!GetClassInfo(nullptr, "CSliderBarCtrl", &wc)) RegisterSliderBarCtrl(nullptr);
    return CWnd::CreateEx(0, "CSliderBarCtrl", "", style | WS_CHILD, rect, parent, id);
}

int CSliderBarCtrl::Channel() const
{
    // Before the window exists there is no style to read, and the answer is alpha, as it is for a
    // style with no channel bit.
    const DWORD style = m_hWnd ? GetStyle() : 0;
    if (style & SBS_CHANNEL_ALPHA) return 0;
    if (style & SBS_CHANNEL_RED) return 1;
    if (style & SBS_CHANNEL_GREEN) return 2;
    if (style & SBS_CHANNEL_BLUE) return 3;
    return 0;
}

void CSliderBarCtrl::Layout()
{
    CRect rc;
    GetClientRect(&rc);
    minX = rc.left + kThumbWidth / 2;
    maxX = rc.right - kThumbWidth / 2;
    // With a client 265 wide the track runs from 5 to 260, so value 100 puts the thumb at 105. The
    // test also keeps a control no wider than its thumb at minX.
    if (maxX > minX) thumbX = minX + (maxX - minX) * (value - minValue) / (maxValue - minValue);
    else thumbX = minX;
}

int CSliderBarCtrl::OnCreate(LPCREATESTRUCT)
{
    Layout();
    AfxSetWindowToolTip(this, kTips[Channel()]);
    return 0;
}

void CSliderBarCtrl::OnSize(UINT, int, int) { Layout(); }

void CSliderBarCtrl::SetValue(int v)
{
    if (v == value) return;
    value = std::clamp(v, minValue, maxValue);
    if (maxX > minX) thumbX = minX + (maxX - minX) * (value - minValue) / (maxValue - minValue);
    if (m_hWnd) Invalidate(FALSE);
}

RECT CSliderBarCtrl::ThumbRect() const
{
    CRect rc;
    GetClientRect(&rc);
    const int cx = rc.left + thumbX, cy = rc.top + kThumbHeight / 2;
    // Half the thumb size plus one on each side: thumbX 100 gives left 94, top -1, right 106,
    // bottom 5. Hit testing, the cursor clip and painting share this rectangle.
    return RECT{cx - (kThumbWidth / 2 + 1), cy - (kThumbHeight / 2 + 1), cx + kThumbWidth / 2 + 1, cy + kThumbHeight / 2 + 1};
}

void CSliderBarCtrl::MoveThumbTo(int x)
{
    // The inner max keeps the bounds in order for std::clamp, which needs low not above high, when
    // the control is too narrow to have a track.
    thumbX = std::clamp(x, minX, std::max(minX, maxX));
    // A slider with no track keeps its value.
    if (maxX > minX) value = minValue + (maxValue - minValue) * (thumbX - minX) / (maxX - minX);
    Invalidate(FALSE);
}

void CSliderBarCtrl::Send(UINT code)
{
    NMCHANNEL record;
    record.value = static_cast<BYTE>(value & 0xFF);
    record.channel = static_cast<BYTE>(Channel());
    SendControlNotify(this, &record.hdr, code);
}

void CSliderBarCtrl::EndDrag()
{
    dragging = false;
    // The capture is released only if this window holds it, so another window's capture is left
    // alone.
    if (GetCapture() == this) ReleaseCapture();
    ::ClipCursor(nullptr);
}

void CSliderBarCtrl::OnLButtonDown(UINT, CPoint point)
{
    // A press while a drag is still on only stops it; the value stays where the last move put it.
    if (dragging) {
        EndDrag();
        return;
    }
    if (CRect(ThumbRect()).PtInRect(point)) {
        SetCapture();
        CRect clip(ThumbRect());
        // The pointer may go 10 pixels past either end of the track, so both extremes are easy to
        // reach; MoveThumbTo clamps the excess. ClipCursor takes screen coordinates, hence the
        // conversion.
        clip.left = minX - 10;
        clip.right = maxX + 10;
        ClientToScreen(&clip);
        ::ClipCursor(&clip);
        dragging = true;
        return;
    }
    MoveThumbTo(point.x);
    Send(NM_CHANNELCHANGING);
    Send(NM_CHANNELCHANGED);
}

void CSliderBarCtrl::OnMouseMove(UINT, CPoint point)
{
    if (!dragging) return;
    MoveThumbTo(point.x);
    Send(NM_CHANNELCHANGING);
}

void CSliderBarCtrl::OnLButtonUp(UINT, CPoint)
{
    if (!dragging) return;
    EndDrag();
    Send(NM_CHANNELCHANGED);
}

LRESULT CSliderBarCtrl::OnValue(WPARAM wParam, LPARAM lParam)
{
    if (wParam == 0) SetValue(static_cast<int>(lParam));
    else if (wParam == 1 && lParam) *reinterpret_cast<int*>(lParam) = value;
    return 1;
}

BOOL CSliderBarCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == NM_SETCOLOR) {
        const DWORD colour = reinterpret_cast<const NMCOLORVALUE*>(lParam)->colour;
        // Bit offsets by channel number: 0x80FF4020 gives alpha 128, red 255, green 64 and blue
        // 32.
        static const int shifts[4] = {24, 16, 8, 0};
        SetValue(static_cast<int>((colour >> shifts[Channel()]) & 0xFF));
        return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, result);
}

void CSliderBarCtrl::OnPaint()
{
    CPaintDC dc(this);
    ++paintCount;
    CRect rc;
    GetClientRect(&rc);
    if (rc.IsRectEmpty()) return;
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap canvas;
    canvas.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height());
    CBitmap* old = mem.SelectObject(&canvas);
    mem.FillSolidRect(&rc, GetButtonFaceColor());
    const CRect strip(minX, rc.top + kThumbHeight + 1, maxX, rc.bottom);
    const int channel = Channel();
    if (channel == 0) {
        // The alpha ramp (bitmap 132, dark at the left to light at the right), stretched.
        static CBitmap* ramp = [] {
            auto* b = new CBitmap;
            // After a failed load the handle is empty, and the test below then leaves the strip in
            // the button face colour. The bitmap is loaded once and shared by every slider.
            if (!b->LoadBitmap(kAlphaRampBitmap)) b->DeleteObject();
            return b;
        }();
        BITMAP info;
        if (ramp->GetSafeHandle() && ramp->GetBitmap(&info) && !strip.IsRectEmpty()) {
            CDC rampDc;
            rampDc.CreateCompatibleDC(&dc);
            CBitmap* oldRamp = rampDc.SelectObject(ramp);
            mem.SetStretchBltMode(COLORONCOLOR);
            mem.StretchBlt(strip.left, strip.top, strip.Width(), strip.Height(), &rampDc, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
            rampDc.SelectObject(oldRamp);
        }
    } else {
        static const COLORREF pure[4] = {0, RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
        mem.FillSolidRect(&strip, pure[channel]);
    }
    const RECT t = ThumbRect();
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush brush(RGB(0, 0, 0));
    CPen* oldPen = mem.SelectObject(&pen);
    CBrush* oldBrush = mem.SelectObject(&brush);
    // The flat side is at the top and the point faces down to the strip.
    const POINT triangle[3] = {{t.left, t.top}, {t.right, t.top}, {(t.left + t.right) / 2, t.bottom}};
    mem.Polygon(triangle, 3);
    mem.SelectObject(oldBrush);
    mem.SelectObject(oldPen);
    dc.BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    // The bitmap must be out of the DC before it is destroyed, and canvas, declared after mem,
    // goes first.
    mem.SelectObject(old);
}
