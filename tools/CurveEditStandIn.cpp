/*
 * Draws and edits a Bezier path with the mouse. Both operations hand a lambda to RunCaptureLoop,
 * which feeds it mouse messages until it answers false or the canvas loses the capture, and both
 * refresh the path's bounds once afterwards. Non-mouse messages are dispatched meanwhile, so the
 * canvas can repaint.
 */
#include "tools/CurveEditStandIn.h"

#include "geometry/BezierPath.h"
#include "platform/Messages.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"

namespace {

// Runs a capture loop on the canvas; `handle` gets every mouse message and answers false to end.
template <typename Handler>
void RunCaptureLoop(CWnd* canvas, Handler handle)
{
    HWND hwnd = canvas ? canvas->GetSafeHwnd() : nullptr;
    if (!hwnd) return;
    ::SetCapture(hwnd);
    MSG msg;
    while (::GetCapture() == hwnd) {
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            // The quit belongs to the outer loop: put it back so that the program still ends.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) {
            if (!handle(msg)) break;
            continue;
        }
        ::DispatchMessage(&msg);
    }
    if (::GetCapture() == hwnd) ::ReleaseCapture();
}

CFPoint PointOf(const MSG& msg)
{
    return CFPoint(static_cast<float>(GET_X_LPARAM(msg.lParam)), static_cast<float>(GET_Y_LPARAM(msg.lParam)));
}

}  // namespace

void DrawNewCurve(CBezierPath& path, UINT, const POINT& point, CWnd* canvas)
{
    // The press that started the tool gives the first node, even when there is no canvas to run
    // the loop on.
    path.AddNode(static_cast<float>(point.x), static_cast<float>(point.y));
    bool down = true;
    RunCaptureLoop(canvas, [&](const MSG& msg) {
        const CFPoint p = PointOf(msg);
        switch (msg.message) {
        // The first press of a double click has already added its node as WM_LBUTTONDOWN, so the
        // second only ends the curve.
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
            return false;
        case WM_LBUTTONDOWN:
            path.AddNode(p.x, p.y);
            down = true;
            return true;
        case WM_LBUTTONUP:
            down = false;
            return true;
        case WM_MOUSEMOVE:
            if (down && (msg.wParam & MK_LBUTTON) && path.GetCount() > 0) {
                // Dragging pulls the new node's outgoing handle; the incoming one mirrors it.
                const int last = path.GetCount() - 1;
                const CFPoint node = path.GetNode(last).point;
                path.MoveControl(last, 1, p.x, p.y);
                // The mirror point is twice the node minus the mouse: with the node at (100, 100)
                // and the mouse at (130, 110), the incoming handle goes to (70, 90). With Ctrl
                // held it stays where it is.
                if (!(msg.wParam & MK_CONTROL)) path.MoveControl(last, 0, 2.0f * node.x - p.x, 2.0f * node.y - p.y);
            }
            return true;
        default:
            return true;
        }
    });
    path.UpdateBounds();
}

int EditCurvePath(CBezierPath& path, UINT, const POINT& point, CWnd* canvas)
{
    PathHitInfo hit;
    const int code = path.HitTest(point, hit);
    // A press elsewhere returns 0 before the mouse is captured.
    if (code != kPathHitNode && code != kPathHitHandle) return 0;
    int changed = 0;
    RunCaptureLoop(canvas, [&](const MSG& msg) {
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) return false;
        if (msg.message != WM_MOUSEMOVE) return true;
        const CFPoint p = PointOf(msg);
        // The hit found at the press is used for the whole drag, so passing over other nodes does
        // not switch the target.
        if (code == kPathHitNode)
            path.MoveNode(hit.index, p.x, p.y);
        else
            path.MoveControl(hit.index, hit.which, p.x, p.y);
        changed = 1;
        return true;
    });
    path.UpdateBounds();
    return changed;
}
