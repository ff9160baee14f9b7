/*
 * Collects mouse positions until the left button is released and fits Bezier nodes to them. The
 * points are held twice: as floats for the fit, and in a shared list that the overlay paints from
 * while the loop runs.
 */
#include "tools/FreeHandStroke.h"

#include "geometry/BezierPath.h"
#include "geometry/CanvasOverlay.h"
#include "geometry/CurveFit.h"
#include "geometry/OverlayDraw.h"
#include "platform/Messages.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"
#include "tools/StarGeometry.h"

namespace {

// Filled and cleared by TrackFreeHandStroke.
std::vector<POINT> g_samples;

// The stroke over the canvas: a white line strip that inverts what lies below.
class CStrokeOverlay : public CCanvasOverlay {
public:
    void Draw() override
    {
        // One point makes no line.
        if (g_samples.size() > 1) GLDrawInvertPolyline(g_samples.data(), static_cast<int>(g_samples.size()));
    }
};

void RedrawWith(CWnd* canvas)
{
    if (!canvas || !canvas->GetSafeHwnd()) return;
    // Invalidating and updating together paints the new piece at once, inside the loop.
    canvas->InvalidateRect(nullptr, FALSE);
    canvas->UpdateWindow();
}

}  // namespace

const std::vector<POINT>& GetFreeHandStrokeSamples()
{
    return g_samples;
}

int TrackFreeHandStroke(CBezierPath& path, const POINT& start, CWnd* canvas)
{
    CFPointArray samples;
    samples.Add(CFPoint(start));
    g_samples.assign(1, start);
    POINT previous = start;
    CStrokeOverlay overlay;
    MSG msg;
    while (NextLoopMessage(msg)) {
        // Other messages, such as paints, are dispatched as usual; mouse messages stay in this
        // loop.
        if (msg.message < WM_MOUSEFIRST || msg.message > WM_MOUSELAST) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
            continue;
        }
        if (msg.message == WM_LBUTTONUP) break;
        if (msg.message != WM_MOUSEMOVE) continue;
        const POINT p = MessagePointOnCanvas(msg, canvas);
        // Repeated positions add no sample, nor do moves without the left button.
        if ((p.x == previous.x && p.y == previous.y) || !(msg.wParam & MK_LBUTTON)) continue;
        samples.Add(CFPoint(p));
        g_samples.push_back(p);
        previous = p;
        RedrawWith(canvas);
    }
    const int count = samples.GetSize();
    g_samples.clear();
    // A shorter stroke leaves the path untouched, but its count is still returned.
    if (count >= kFreeHandMinSamples) {
        CBezierNodeArray nodes;
        FitBezierToPoints(samples, nodes, 3.0f);
        path.SetNodes(nodes);
        path.UpdateBounds();
    }
    return count;
}
