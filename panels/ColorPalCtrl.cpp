/*
 * Draws a plane of HSV colours and turns pointer positions in it into colours, and colours back
 * into marker positions. A press or a captured move runs through TrackTo, which moves the marker
 * and reports the colour there to the owner. In the other direction, OnNotify takes a colour or
 * mode from the parent and ends in SetColour, which resets the fixed coordinate and rebuilds the
 * pixels. BuildPixels, ColourAt and SetColour share one mapping between axes and coordinates, so a
 * change to one must be made in all three. The free functions at the top take a plain CWnd and
 * hold no state of this control.
 */
#include "panels/ColorPalCtrl.h"

#include "geometry/OverlayDraw.h"
#include "geometry/RgbToHsv.h"
#include "paint/BitmapConvert.h"
#include "panels/CustomControls.h"
#include "platform/Bitmap.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/Menu.h"
#include "platform/Messages.h"
#include "platform/Pen.h"

#include <algorithm>

namespace {
constexpr UINT kHueSaturationCmd = 1546;
constexpr UINT kSaturationValueCmd = 1550;
constexpr UINT kHueValueCmd = 1552;
constexpr float kByteToUnit = 0.003921569f;

// The clamp comes before the cast because converting an out-of-range float to BYTE is undefined.
// The result is truncated, so 0.5 gives 127, not 128.
BYTE ToByte(float c) { return static_cast<BYTE>(std::clamp(c, 0.0f, 1.0f) * 255.0f); }
}  // namespace

DWORD HsvColour(float hue, float saturation, float value)
{
    // One turn at most is taken off, so the hue is expected to be below 720.
    if (hue >= 360.0f) hue -= 360.0f;
    float r = 0, g = 0, b = 0;
    HsvToRgb(hue, saturation, value, r, g, b);
    return (static_cast<DWORD>(ToByte(r)) << 16) | (static_cast<DWORD>(ToByte(g)) << 8) | ToByte(b);
}

void ColourToHsv(DWORD colour, float& hue, float& saturation, float& value)
{
    RgbToHsv(((colour >> 16) & 0xFF) * kByteToUnit, ((colour >> 8) & 0xFF) * kByteToUnit, (colour & 0xFF) * kByteToUnit, hue,
             saturation, value);
}

CPoint ClampToClient(CPoint point, CSize size)
{
    // The inner max keeps the upper bound from dropping below 0, which std::clamp requires. In a
    // 200 wide area x = 250 becomes 199; in an empty one every x becomes 0.
    return CPoint(std::clamp<LONG>(point.x, 0, std::max<LONG>(0, size.cx - 1)), std::clamp<LONG>(point.y, 0, std::max<LONG>(0, size.cy - 1)));
}

CSize PickerClientSize(const CWnd* picker)
{
    CRect rc;
    picker->GetClientRect(&rc);
    return CSize(std::max<LONG>(0, rc.Width()), std::max<LONG>(0, rc.Height()));
}

void PaintPickerPixels(CWnd* picker, const CArgbImage& pixels, const std::function<void(CDC& dc)>& marker)
{
    // Constructed before the empty check on purpose: it validates the update region, and without
    // that WM_PAINT would keep coming for a picker with no pixels.
    CPaintDC dc(picker);
    if (pixels.PixelCount() == 0) return;
    // The buffer holds 0x00RRGGBB; the screen copy is opaque.
    CArgbImage shown;
    shown.Assign(pixels);
    for (std::size_t i = 0; i < shown.PixelCount(); ++i) shown.pixels[i] |= 0xFF000000u;
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    bitmap.Attach(CreateBitmapFromPixels(shown, dc.m_hDC, 1, 0));
    CBitmap* old = mem.SelectObject(&bitmap);
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* oldPen = mem.SelectObject(&white);
    marker(mem);
    mem.SelectObject(oldPen);
    dc.BitBlt(0, 0, shown.Width(), shown.Height(), &mem, 0, 0, SRCCOPY);
    // The bitmap must be out of the memory DC before the locals are destroyed, since GDI does not
    // delete an object that is still selected. The pen is put back above for the same reason.
    mem.SelectObject(old);
}

void SendPickerTrack(CWnd* picker, DWORD colour)
{
    NMCOLORPICK record;
    record.colour = colour;
    record.keepMarker = 1;
    record.third = 1;
    SendControlNotify(picker, &record.hdr, NM_COLORTRACK);
}

void EndPickerDrag(CWnd* picker, bool& dragging)
{
    if (!dragging) return;
    // Cleared before anything is released or sent, so a repeated call stops at the test above and
    // one drag yields one end notification.
    dragging = false;
    if (CWnd::GetCapture() == picker) ReleaseCapture();
    NMCOLORPICK record;
    SendControlNotify(picker, &record.hdr, NM_COLORTRACKEND);
}

BOOL RegisterColorPalCtrl(HINSTANCE)
{
    WNDCLASS wc;
    wc.lpszClassName = "ColorPalCtrl";
    // The two redraw styles invalidate the whole client area on a size change, so OnSize only has
    // to rebuild the pixels.
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.hCursor = ::LoadCursor(nullptr, IDC_CROSS);
    wc.pfnCreateObject = []() -> CWnd* { return new CColorPalCtrl; };
    return RegisterControlClass(wc);
}

BEGIN_MESSAGE_MAP(CColorPalCtrl, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

BOOL CColorPalCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    WNDCLASS wc;
    if (!GetClassInfo(nullptr, "ColorPalCtrl", &wc)) RegisterColorPalCtrl(nullptr);
    return CWnd::CreateEx(0, "ColorPalCtrl", "", style | WS_CHILD, rect, parent, id);
}

int CColorPalCtrl::OnCreate(LPCREATESTRUCT)
{
    RebuildPixels();
    return 0;
}

void CColorPalCtrl::OnSize(UINT, int, int) { RebuildPixels(); }

void CColorPalCtrl::BuildPixels(int mode, float fixed, int width, int height, CArgbImage& out)
{
    if (width <= 0 || height <= 0) {
        out.Free();
        return;
    }
    out.Create(RECT{0, 0, width, height});
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    for (int y = 0; y < height; ++y) {
        // Row 0 is the top, hence 1 - v below: the vertical coordinate is highest there. In a 200
        // x 100 hue and saturation field, x = 50, y = 25 gives hue 90 and saturation 0.75.
        const float v = y / H;
        DWORD* row = out.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            const float u = x / W;
            switch (mode) {
            case kPalSaturationValue: row[x] = HsvColour(fixed, u, 1 - v); break;
            case kPalHueValue: row[x] = HsvColour(360 * u, fixed, 1 - v); break;
            default: row[x] = HsvColour(360 * u, 1 - v, fixed); break;
            }
        }
    }
}

void CColorPalCtrl::RebuildPixels()
{
    // A zero-size field has no pixels and draws nothing.
    const CSize size = m_hWnd ? ClientSize() : CSize(0, 0);
    BuildPixels(mode, fixed, size.cx, size.cy, pixels);
}

bool CColorPalCtrl::ColourAt(int x, int y, DWORD& colour) const
{
    // The colour is computed from the position instead of read from the pixel buffer. When the
    // field has no size, `colour` is left untouched.
    const CSize size = ClientSize();
    if (size.cx <= 0 || size.cy <= 0) return false;
    const float W = static_cast<float>(size.cx), H = static_cast<float>(size.cy);
    switch (mode) {
    case kPalSaturationValue: colour = HsvColour(fixed, x / W, 1 - y / H); break;
    case kPalHueValue: colour = HsvColour(360 * x / W, fixed, 1 - y / H); break;
    default: colour = HsvColour(360 * x / W, 1 - y / H, fixed); break;
    }
    return true;
}

void CColorPalCtrl::SetColour(DWORD colour, int keepMarker)
{
    float h = 0, s = 0, v = 0;
    ColourToHsv(colour, h, s, v);
    // Before the window exists the size counts as 0: the fixed coordinate is still taken over, but
    // a marker that is not kept goes to 0, 0.
    const CSize size = m_hWnd ? ClientSize() : CSize(0, 0);
    const float W = static_cast<float>(size.cx), H = static_cast<float>(size.cy);
    int mx = markerX, my = markerY;
    switch (mode) {
    case kPalSaturationValue:
        fixed = h;
        mx = static_cast<int>(W * s);
        my = static_cast<int>(H * (1 - v));
        break;
    case kPalHueValue:
        fixed = s;
        mx = static_cast<int>(W * h / 360);
        my = static_cast<int>(H * (1 - v));
        break;
    default:
        fixed = v;
        // The inverse of ColourAt: hue 90 and saturation 0.75 in a 200 x 100 field land at 50, 25.
        mx = static_cast<int>(W * h / 360);
        my = static_cast<int>(H * (1 - s));
        break;
    }
    // The fixed coordinate has changed either way. Keeping the marker matters when a colour comes
    // back during a drag, because recomputing it from truncated colour bytes could shift it away
    // from the pointer.
    if (!keepMarker) {
        markerX = mx;
        markerY = my;
    }
    RebuildPixels();
    if (m_hWnd) Invalidate(FALSE);
}

void CColorPalCtrl::SetMode(int newMode, DWORD colour)
{
    // Set before SetColour, which uses the mode to decide which coordinate is fixed and where the
    // marker goes.
    mode = std::clamp(newMode, 0, 2);
    SetColour(colour, 0);
}

void CColorPalCtrl::OnPaint()
{
    PaintPickerPixels(this, pixels, [this](CDC& mem) {
        // The null brush leaves the ring unfilled, so the colour under the marker stays visible.
        CBrush* oldBrush = static_cast<CBrush*>(mem.SelectStockObject(NULL_BRUSH));
        mem.Ellipse(markerX - 7, markerY - 7, markerX + 5, markerY + 5);
        mem.SelectObject(oldBrush);
    });
}

void CColorPalCtrl::OnLButtonDown(UINT, CPoint point)
{
    // The press picks the colour under it: a click alone is a pick, and a drag starts from there.
    SetCapture();
    dragging = true;
    TrackTo(point);
}

void CColorPalCtrl::OnMouseMove(UINT, CPoint point)
{
    // Both must hold: if another window has taken the capture, moves are ignored even though the
    // flag is still set.
    if (!dragging || GetCapture() != this) return;
    TrackTo(point);
}

void CColorPalCtrl::TrackTo(CPoint point)
{
    // While captured, the pointer can leave the window; clamping makes the marker slide along the
    // edge.
    const CPoint p = ClampToClient(point, ClientSize());
    markerX = p.x;
    markerY = p.y;
    Invalidate(FALSE);
    DWORD colour = 0;
    if (ColourAt(p.x, p.y, colour)) SendPickerTrack(this, colour);
}

void CColorPalCtrl::OnLButtonUp(UINT, CPoint) { EndPickerDrag(this, dragging); }

void CColorPalCtrl::OnRButtonDown(UINT, CPoint point)
{
    CMenu menu;
    if (!menu.LoadMenu(kMenuId)) return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return;
    const UINT current = mode == kPalSaturationValue ? kSaturationValueCmd : mode == kPalHueValue ? kHueValueCmd : kHueSaturationCmd;
    popup->CheckMenuItem(current, MF_BYCOMMAND | MF_CHECKED);
    // The click arrives in client coordinates, but TrackPopupMenu expects screen coordinates.
    ClientToScreen(&point);
    const UINT chosen = popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, point.x, point.y, this);
    // TPM_RETURNCMD returns the chosen id instead of sending a command message, so it is passed on
    // by hand. 0 means the menu was dismissed.
    if (chosen) OnCommand(chosen, 0);
}

BOOL CColorPalCtrl::OnCommand(WPARAM wParam, LPARAM lParam)
{
    int chosen = -1;
    switch (LOWORD(wParam)) {
    case kHueSaturationCmd: chosen = kPalHueSaturation; break;
    case kHueValueCmd: chosen = kPalHueValue; break;
    case kSaturationValueCmd: chosen = kPalSaturationValue; break;
    default: return CWnd::OnCommand(wParam, lParam);
    }
    // The parent decides: it answers with NM_SETPALMODE to the field and the strip.
    NMPALMODE record;
    // The field's own mode stays as it was here, and the record's colour stays 0. The answer has
    // to carry the real colour, because SetMode derives the fixed coordinate and the marker from
    // it.
    record.mode = chosen;
    SendControlNotify(this, &record.hdr, NM_SETPALMODE);
    return TRUE;
}

BOOL CColorPalCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // The header is the first member of each record, so its code is checked before the pointer is
    // cast to the full type.
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->code == NM_SETPALMODE) {
        const auto* record = reinterpret_cast<const NMPALMODE*>(lParam);
        SetMode(record->mode, record->colour);
        return TRUE;
    }
    if (header && header->code == NM_SETCOLOR) {
        const auto* record = reinterpret_cast<const NMCOLORPICK*>(lParam);
        SetColour(record->colour, record->keepMarker);
        return TRUE;
    }
    return CWnd::OnNotify(wParam, lParam, result);
}
