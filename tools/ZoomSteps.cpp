/*
 * Changes the zoom and the pan offset of the canvas, both held in the one view transform that the
 * functions here share. The step functions only compute a new zoom; their callers set it and then
 * call FinishZoomChange, which moves the origin and refreshes the scroll bars and status bar. A
 * band zoom also sets an offset, worked out from the view as it was before the change. Panning
 * leaves the zoom alone and updates the scroll bars after each shift.
 */
#include "tools/ZoomSteps.h"

#include "model/Scene.h"
#include "geometry/StatusZoom.h"
#include "geometry/ViewTransform.h"
#include "geometry/CanvasWindow.h"
#include "tools/CanvasRubberBand.h"
#include "tools/ToolMenuItems.h"
#include "platform/Messages.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The steps at and below 1, ascending.
constexpr float kZoomTable[] = {0.01f, 0.015f, 0.02f, 0.03f, 0.04f, 0.05f, 0.0625f, 0.0833f,
                                0.125f, 0.167f, 0.25f, 0.333f, 0.5f, 0.667f, 1.0f};
constexpr int kZoomTableSize = static_cast<int>(std::size(kZoomTable));

}  // namespace

float ZoomStepIn(float zoom)
{
    // Truncating first brings a fraction to the next whole number: 2.5 and 2 both give 3. Exactly
    // 1 gives 2 here, as the table has nothing above it.
    if (zoom >= 1.0f) return std::trunc(zoom) + 1.0f;
    for (int i = 0; i < kZoomTableSize; ++i) {
        // The first entry not below the zoom decides: 0.3 returns 0.333, while an exact 0.25 moves
        // on to 0.333. The exact comparison works for stepped zooms because the steps return the
        // table's own values.
        if (zoom > kZoomTable[i]) continue;
        if (zoom < kZoomTable[i]) return kZoomTable[i];
        return kZoomTable[std::min(i + 1, kZoomTableSize - 1)];
    }
    return 1.0f;
}

float ZoomStepOut(float zoom)
{
    // At or below the smallest entry the zoom stays as it is, so a step out cannot raise it.
    if (zoom <= kZoomTable[0]) return zoom;
    if (zoom > 1.0f) {
        const float whole = std::trunc(zoom);
        // 4.5 drops to 4 and 4 to 3; 1.5 lands on 1, from where the table takes over.
        return whole != zoom ? whole : zoom - 1.0f;
    }
    // Finds the largest entry not above the zoom and returns the one below it: 0.5 gives 0.333.
    for (int i = kZoomTableSize - 1; i >= 0; --i)
        if (kZoomTable[i] <= zoom) return i > 0 ? kZoomTable[i - 1] : kZoomTable[0];
    return kZoomTable[0];
}

void FinishZoomChange(int recompute)
{
    CViewTransform& view = GetViewTransform();
    int width = 0, height = 0;
    GetScene().GetCanvasSize(width, height);
    view.SetOrigin(CFPoint(static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f));
    UpdateCanvasScrollBars(GetCanvasWnd(), recompute);
    ShowCanvasZoom();
}

void ZoomCanvasStep(BOOL zoomIn)
{
    CViewTransform& view = GetViewTransform();
    if (zoomIn)
        view.SetZoom(std::min(ZoomStepIn(view.GetZoom()), kWheelZoomLimit));
    else
        view.SetZoom(ZoomStepOut(view.GetZoom()));
    FinishZoomChange(1);
}

// Reads the current view, so call it before setting the new zoom. The band's width plus height is
// a divisor and must not be zero.
BandZoom ComputeBandZoom(const RECT& band, SIZE client)
{
    const CViewTransform& view = GetViewTransform();
    int width = 0, height = 0;
    GetScene().GetCanvasSize(width, height);

    // Where the band's corner lies on the project canvas, as a fraction of its size.
    CAffineMatrix inverse;
    view.GetInverseMatrix(inverse);
    const CFPoint corner =
        inverse.MapPointValue(CFPoint(static_cast<float>(band.left), static_cast<float>(band.top)));
    // A corner outside the canvas counts as lying on its edge, and a canvas without width gives 0
    // instead of a division by zero.
    const float rx = width > 0 ? std::clamp(corner.x, 0.0f, static_cast<float>(width)) / static_cast<float>(width) : 0.0f;
    const float ry =
        height > 0 ? std::clamp(corner.y, 0.0f, static_cast<float>(height)) / static_cast<float>(height) : 0.0f;

    BandZoom result;
    // A client area of 800 x 600 and a band of 200 x 150 give 1400 / 350 = 4: zoom 1 becomes 4,
    // while zoom 5 would become 20 and is held to 16.
    const float factor = static_cast<float>(client.cx + client.cy) /
                         static_cast<float>((band.right - band.left) + (band.bottom - band.top));
    result.zoom = std::min(view.GetZoom() * factor, kWheelZoomLimit);

    // The canvas's size at the new zoom, in whole pixels, places the corner.
    CViewTransform zoomed = view;
    zoomed.SetZoom(result.zoom);
    const RECT canvas = zoomed.SceneToViewRect(RECT{0, 0, width, height});
    const float targetX = std::max(0.0f, rx * static_cast<float>(canvas.right - canvas.left));
    const float targetY = std::max(0.0f, ry * static_cast<float>(canvas.bottom - canvas.top));
    const CFPoint centre = view.GetOrigin();
    // The first term undoes the shift that comes from scaling about the centre, the second brings
    // the corner to the window's edge. Centre 128, zoom 4 and target 256 give 384 - 256 = 128.
    result.offset = CFPoint(-(centre.x * (1.0f - result.zoom)) - targetX, -(centre.y * (1.0f - result.zoom)) - targetY);
    return result;
}

void ZoomInAt(UINT flags, const POINT& point)
{
    CViewTransform& view = GetViewTransform();
    if (flags & MK_CONTROL) {
        view.SetZoom(ZoomStepOut(view.GetZoom()));
        FinishZoomChange(0);
        return;
    }
    RECT band{};
    TrackCanvasRubberBand(band, static_cast<int>(flags), point);
    const RECT r{std::min(band.left, band.right), std::min(band.top, band.bottom), std::max(band.left, band.right),
                 std::max(band.top, band.bottom)};
    CWnd* canvas = GetCanvasWnd();
    // Both sides need a length, so a purely horizontal or vertical drag counts as a click; this
    // also keeps the divisor in ComputeBandZoom above zero.
    if (r.right - r.left > 0 && r.bottom - r.top > 0 && canvas) {
        RECT client{};
        canvas->GetClientRect(&client);
        const BandZoom zoom = ComputeBandZoom(r, SIZE{client.right - client.left, client.bottom - client.top});
        view.SetZoom(zoom.zoom);
        // Zoom and offset belong together and must both be set before the scroll bars take their
        // positions from the offset.
        view.SetOffset(zoom.offset);
        FinishZoomChange(1);
        return;
    }
    view.SetZoom(ZoomStepIn(view.GetZoom()));
    FinishZoomChange(0);
}

void ZoomOutAt()
{
    CViewTransform& view = GetViewTransform();
    view.SetZoom(ZoomStepOut(view.GetZoom()));
    FinishZoomChange(1);
}

bool CanPanCanvas()
{
    CWnd* canvas = GetCanvasWnd();
    if (!canvas || !canvas->GetSafeHwnd()) return false;
    int width = 0, height = 0;
    GetScene().GetCanvasSize(width, height);
    const RECT zoomed = GetViewTransform().SceneToViewRect(RECT{0, 0, width, height});
    RECT client{};
    canvas->GetClientRect(&client);
    // One side is enough: a canvas zoomed to 768 x 768 can be panned in a 1000 x 700 client area
    // because of its height.
    return zoomed.right - zoomed.left >= client.right - client.left ||
           zoomed.bottom - zoomed.top >= client.bottom - client.top;
}

void PanCanvasByDrag(const POINT& point)
{
    // This also guarantees a canvas with a window handle, so neither is tested again below.
    if (!CanPanCanvas()) return;
    CWnd* canvas = GetCanvasWnd();
    HWND hwnd = canvas->GetSafeHwnd();
    CViewTransform& view = GetViewTransform();
    ::SetCapture(hwnd);
    POINT last = point;
    MSG msg;
    while (NextCaptureMessage(msg, hwnd)) {
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) break;
        if (msg.message == WM_MOUSEMOVE) {
            const POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            const CFPoint offset = view.GetOffset();
            // Adds only the movement since the previous point, to an offset read afresh on each
            // move.
            view.SetOffset(CFPoint(offset.x + static_cast<float>(p.x - last.x), offset.y + static_cast<float>(p.y - last.y)));
            UpdateCanvasScrollBars(canvas, 1);
            last = p;
            // Moves end here; other messages go on to be dispatched, unlike in the rubber band
            // loops, which drop them.
            continue;
        }
        ::DispatchMessage(&msg);
    }
    if (::GetCapture() == hwnd) ::ReleaseCapture();
}

void PanCanvasByPen(const POINT& point)
{
    if (!CanPanCanvas()) return;
    CWnd* canvas = GetCanvasWnd();
    HWND hwnd = canvas->GetSafeHwnd();
    ::SetCapture(hwnd);
    MSG msg;
    // One message of whatever kind ends the wait; the movement comes from the cursor position, not
    // from the message.
    if (NextLoopMessage(msg) && ::GetCapture() == hwnd) {
        POINT cursor{};
        ::GetCursorPos(&cursor);
        // The cursor position is in screen pixels and the press point in client pixels, so it is
        // converted before the subtraction.
        canvas->ScreenToClient(&cursor);
        CViewTransform& view = GetViewTransform();
        const CFPoint offset = view.GetOffset();
        view.SetOffset(CFPoint(offset.x + static_cast<float>(cursor.x - point.x), offset.y + static_cast<float>(cursor.y - point.y)));
        UpdateCanvasScrollBars(canvas, 1);
    }
    if (::GetCapture() == hwnd) ::ReleaseCapture();
}

void AddZoomGroupMenuItems(CMenuItemList* items)
{
    AddCanvasSizeMenuItems(items);
}
