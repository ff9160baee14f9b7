/*
 * Draws a strip of colours along one HSV coordinate and lets the user pick from it by height.
 * SetMode and SetColour, reached through notifications in OnNotify, store the two other
 * coordinates in fixedA and fixedB, place the marker and rebuild the pixels. A press or drag goes
 * through TrackTo, which moves the marker, gets the colour from ColourAt and reports it with
 * SendPickerTrack. The drawing and picking formulas and the marker position in SetColour must stay
 * in step.
 */
#include "panels/ColorBarCtrl.h"

#include "paint/BitmapConvert.h"
#include "panels/ColorPalCtrl.h"
#include "panels/CustomControls.h"
#include "platform/Bitmap.h"
#include "platform/DC.h"
#include "platform/Messages.h"
#include "platform/Pen.h"

#include <algorithm>
#include <cmath>

BOOL RegisterColorBarCtrl(HINSTANCE)
{
    WNDCLASS wc;
    wc.lpszClassName = "ColorBarCtrl";
    wc.style = CS_DBLCLKS | CS_PARENTDC;
    wc.hCursor = ::LoadCursor(nullptr, IDC_CROSS);
    wc.pfnCreateObject = []() -> CWnd* { return new CColorBarCtrl; };
    return RegisterControlClass(wc);
}

BEGIN_MESSAGE_MAP(CColorBarCtrl, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

BOOL CColorBarCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    WNDCLASS wc;
    // Registers the window class on first use, so Create works without an earlier call to
    // RegisterColorBarCtrl.
    if (!GetClassInfo(nullptr, "ColorBarCtrl", &wc)) RegisterColorBarCtrl(nullptr);
    return CWnd::CreateEx(0, "ColorBarCtrl", "", style | WS_CHILD, rect, parent, id);
}

int CColorBarCtrl::OnCreate(LPCREATESTRUCT)
{
    RebuildPixels();
    return 0;
}

void CColorBarCtrl::OnSize(UINT, int, int) { RebuildPixels(); }

// The high end lies at t = 0. Mode 1 varies hue with saturation and value fixed, mode 2 varies
// saturation with hue and value fixed, and the default varies value with hue and saturation fixed.
// In mode 0, t = 0.25 gives a value of 0.75.
DWORD CColorBarCtrl::ColourAtT(float t) const
{
    switch (mode) {
    case 1: return HsvColour(360 * (1 - t), fixedA, fixedB);
    case 2: return HsvColour(fixedA, 1 - t, fixedB);
    default: return HsvColour(fixedA, fixedB, 1 - t);
    }
}

void CColorBarCtrl::RebuildPixels()
{
    const CSize size = m_hWnd ? ClientSize() : CSize(0, 0);
    if (size.cx <= 0 || size.cy <= 0) {
        pixels.Free();
        return;
    }
    pixels.Create(RECT{0, 0, size.cx, size.cy});
    // The colours run along the longer side: a tall strip fills whole rows, a wide or square one
    // sets a pixel in each row for every column.
    const bool vertical = size.cy > size.cx;
    const int n = vertical ? size.cy : size.cx;
    for (int i = 0; i < n; ++i) {
        // Hue runs as the pick reads it, so a click picks the colour drawn under it.
        const float nf = static_cast<float>(n);
        const DWORD c = mode == 1 ? HsvColour(360 * (nf - i) / nf, fixedA, fixedB) : ColourAtT(static_cast<float>(i) / nf);
        if (vertical) std::fill(pixels.pixels + i * size.cx, pixels.pixels + (i + 1) * size.cx, c);
        else
            for (int y = 0; y < size.cy; ++y) pixels.pixels[y * size.cx + i] = c;
    }
}

bool CColorBarCtrl::ColourAt(int y, DWORD& colour) const
{
    const CSize size = ClientSize();
    // colour is left untouched when this returns false.
    if (size.cx <= 0 || size.cy <= 0) return false;
    const float H = static_cast<float>(size.cy);
    switch (mode) {
    case 1: colour = HsvColour(360 * (H - y) / H, fixedA, fixedB); break;
    case 2: colour = HsvColour(fixedA, 1 - y / H, fixedB); break;
    default: colour = HsvColour(fixedA, fixedB, 1 - y / H); break;
    }
    return true;
}

// Splits the colour into the coordinate that the strip varies and the two it holds fixed. A
// non-zero keepMarker leaves the marker in place, while the fixed values and the pixels still
// follow the colour.
void CColorBarCtrl::SetColour(DWORD colour, int keepMarker)
{
    float h = 0, s = 0, v = 0;
    ColourToHsv(colour, h, s, v);
    const float H = m_hWnd ? static_cast<float>(ClientSize().cy) : 0.0f;
    int my = markerY;
    switch (mode) {
    case 1:
        fixedA = s;
        fixedB = v;
        // For a height of 200 and a hue of 270 this gives 200 - 150 = 50, and ColourAt(50) leads
        // back to 270.
        my = static_cast<int>(H) - static_cast<int>(H * h / 360);
        break;
    case 2:
        fixedA = h;
        fixedB = v;
        // A saturation of 0.25 on a height of 200 puts the marker at 150.
        my = static_cast<int>(std::lround(H * (1 - s)));
        break;
    default:
        fixedA = h;
        fixedB = s;
        my = static_cast<int>(std::lround(H * (1 - v)));
        break;
    }
    if (!keepMarker) markerY = my;
    RebuildPixels();
    if (m_hWnd) Invalidate(FALSE);
}

void CColorBarCtrl::SetMode(int newMode, DWORD colour)
{
    // A mode outside 0 to 2 is pulled to the nearest end, so 5 becomes 2. The marker is then
    // always placed anew, as its old height belonged to another coordinate.
    mode = std::clamp(newMode, 0, 2);
    SetColour(colour, 0);
}

void CColorBarCtrl::OnPaint()
{
    PaintPickerPixels(this, pixels, [this](CDC& mem) {
        // Draws a tick of about a third of the width from each edge, leaving the middle open: at a
        // width of 30, from 0 towards 10 and from 29 towards 19.
        const int w = pixels.Width();
        mem.MoveTo(0, markerY);
        mem.LineTo(w / 3, markerY);
        mem.MoveTo(w - 1, markerY);
        mem.LineTo(w - 1 - w / 3, markerY);
    });
}

void CColorBarCtrl::OnLButtonDown(UINT, CPoint point)
{
    // As in the field: the press picks, a drag goes on from there.
    SetCapture();
    dragging = true;
    TrackTo(point);
}

void CColorBarCtrl::OnMouseMove(UINT, CPoint point)
{
    // Both tests are needed: if another window has taken the capture, dragging may still be set,
    // but the moves are no longer part of this drag.
    if (!dragging || GetCapture() != this) return;
    TrackTo(point);
}

void CColorBarCtrl::TrackTo(CPoint point)
{
    // A drag beyond the strip holds at its nearest edge instead of producing values out of range.
    const CPoint p = ClampToClient(point, ClientSize());
    markerY = p.y;
    Invalidate(FALSE);
    DWORD colour = 0;
    if (ColourAt(p.y, colour)) SendPickerTrack(this, colour);
}

void CColorBarCtrl::OnLButtonUp(UINT, CPoint) { EndPickerDrag(this, dragging); }

BOOL CColorBarCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // The code is checked before lParam is read as the larger record it stands for.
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
