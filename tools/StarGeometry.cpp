/*
 * Turns a centre, two radii and an angle into a star outline, and runs the mouse loop in which the
 * user draws one. TrackStarDrag reads the messages itself, converts mouse points to canvas
 * coordinates, takes the direction from the mouse and rebuilds the path on each move it accepts.
 * The first drag sets the centre and outer radius, the second the inner radius and the ratio in
 * the settings.
 */
#include "tools/StarGeometry.h"

#include "geometry/BezierPath.h"
#include "geometry/EditablePath.h"
#include "geometry/PathEditSnapshot.h"
#include "platform/Messages.h"
#include "platform/Wnd.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Nodes lie pi / n apart, starting a quarter turn past the direction. With 5 edges and direction 0
// the first inner node is straight below the centre and node 5, an outer one, is at 270 degrees,
// straight above it.
float BuildStarPath(const CFPoint& centre, float outerRadius, CBezierPath& path, float innerRadius, int edgeCount,
                    float roundness, float direction)
{
    const double pi = std::numbers::pi;
    const int n = edgeCount > 0 ? edgeCount : 1;
    CBezierNodeArray nodes;
    for (int i = 0; i < 2 * n; ++i) {
        const float rho = (i % 2 == 0) ? innerRadius : outerRadius;
        const double a = pi * (static_cast<double>(i) / n + direction / 180.0 + 0.5);
        const float ca = static_cast<float>(std::cos(a));
        const float sa = static_cast<float>(std::sin(a));
        CPathNode node;
        node.point = CFPoint(centre.x + rho * ca, centre.y + rho * sa);
        node.control1 = node.point;
        node.control2 = node.point;
        if (roundness != 0.0f) {
            // The handles lie along the tangent of the node's circle: control1 points back towards
            // the previous node, control2 on towards the next.
            const float h = static_cast<float>(roundness * rho * pi / n);
            node.control1 = CFPoint(node.point.x + h * sa, node.point.y - h * ca);
            node.control2 = CFPoint(node.point.x - h * sa, node.point.y + h * ca);
        }
        nodes.Add(node);
    }
    path.Reset();
    path.SetNodes(nodes);
    path.SetClosed(1);
    path.UpdateBounds();
    return innerRadius;
}

float StarDirection(const CFPoint& p, const CFPoint& c, float previous)
{
    const float dx = p.x - c.x;
    const float dy = p.y - c.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // On the centre the angle is 0 / 0; the star keeps the direction it had.
    if (!(length > 0.0f)) return previous;
    // acos gives only 0 to 180, so points above the centre are mirrored: straight up gives 90,
    // then 270. The clamp keeps a quotient rounded just past 1 from giving NaN.
    float degrees = static_cast<float>(std::acos(std::clamp(dx / length, -1.0f, 1.0f)) * 180.0 / std::numbers::pi);
    if (dy < 0.0f) degrees = 360.0f - degrees;
    return degrees;
}

POINT MessagePointOnCanvas(const MSG& msg, CWnd* canvas)
{
    POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    if (!canvas || msg.hwnd == canvas->GetSafeHwnd()) return p;
    // Mouse messages carry client coordinates of the window that received them, so another
    // window's point goes through screen coordinates.
    if (CWnd* from = CWnd::FromHandle(msg.hwnd)) from->ClientToScreen(&p);
    canvas->ScreenToClient(&p);
    return p;
}

float TrackStarDrag(CEditablePath& path, const POINT& start, CWnd* canvas, StarSettings& settings,
                    void (*shown)(void* context), void* context)
{
    const double pi = std::numbers::pi;
    int step = 1;
    float outer = 0.0f;
    POINT corner = start;
    CFPoint centre(static_cast<float>(start.x), static_cast<float>(start.y));
    MSG msg;
    while (NextLoopMessage(msg)) {
        // Other messages are dispatched so that painting goes on; mouse messages stay in this
        // loop.
        if (msg.message < WM_MOUSEFIRST || msg.message > WM_MOUSELAST) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
            continue;
        }
        const POINT p = MessagePointOnCanvas(msg, canvas);
        if (msg.message == WM_LBUTTONUP) {
            // A first drag that leaves the radius below 2 pixels ends the loop without a second
            // step.
            if (step == 1 && outer >= 2.0f) {
                step = 2;
                continue;
            }
            break;
        }
        if (msg.message != WM_MOUSEMOVE) continue;
        if ((p.x == start.x && p.y == start.y) || !(msg.wParam & MK_LBUTTON)) continue;

        // With 5 edges the cosine is about 0.809, so outer 100 and inner 40.45 give ratio 0.5.
        const double cosine = std::cos(pi / std::max(settings.edgeCount, 1));
        float inner = 0.0f;
        if (step == 1) {
            inner = static_cast<float>(outer * cosine * settings.ratio);
            corner = p;
            centre = CFPoint(static_cast<float>(corner.x + start.x) / 2.0f, static_cast<float>(corner.y + start.y) / 2.0f);
            const float dx = static_cast<float>(corner.x) - centre.x;
            const float dy = static_cast<float>(corner.y) - centre.y;
            outer = std::sqrt(dx * dx + dy * dy);
        } else {
            const float dx = static_cast<float>(p.x) - centre.x;
            const float dy = static_cast<float>(p.y) - centre.y;
            inner = std::sqrt(dx * dx + dy * dy);
        }
        settings.direction = StarDirection(CFPoint(static_cast<float>(p.x), static_cast<float>(p.y)), centre,
                                           settings.direction);
        {
            // The snapshot shows the new outline on the canvas when it changed.
            CPathEditSnapshot step(path);
            BuildStarPath(centre, outer, path, inner, settings.edgeCount, settings.roundness, settings.direction);
        }
        if (step == 2 && outer > 0.0f) settings.ratio = static_cast<float>(inner / (outer * cosine));
        if (shown) shown(context);
    }
    return outer;
}
