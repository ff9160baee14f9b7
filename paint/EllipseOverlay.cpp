/*
 * Draws the outline of an ellipse or arc through OpenGL and runs the mouse drag that sizes it. The
 * drag has its own message loop: each mouse move builds a new overlay object, publishes its
 * address through the caller's pointer and invalidates the canvas, so that a paint message
 * dispatched by the same loop can draw it. The published pointer is valid only while the drag
 * runs.
 */
#include "paint/EllipseOverlay.h"

#include "geometry/OverlayDraw.h"
#include "geometry/PathDrawing.h"
#include "paint/ArcApproximator.h"
#include "platform/Messages.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"

#include <GL/gl.h>

#include <memory>
#include <vector>

void CEllipseOverlay::Draw() const
{
    const int w = m_rect.right - m_rect.left, h = m_rect.bottom - m_rect.top;
    if (w <= 1 || h <= 1) return;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    CFPointArray chain;
    // The angles are mirrored because y points down: 30 degrees becomes 330. Halving is in
    // integers, so a width of 101 gives a radius of 50.
    CArcApproximator().Build(w / 2, h / 2, 360.0f - m_startAngle, 360.0f - m_endAngle, chain);
    const float cx = static_cast<float>((m_rect.left + m_rect.right) / 2);
    const float cy = static_cast<float>((m_rect.top + m_rect.bottom) / 2);
    auto at = [&](const CFPoint& p) { return POINT{static_cast<LONG>(p.x + cx), static_cast<LONG>(p.y + cy)}; };
    // Neighbouring curves share an end point: five points make two curves, from points 0 to 2 and
    // 2 to 4.
    for (int k = 0; 2 * k + 2 < chain.GetSize(); ++k) {
        const CFPoint& s = chain[2 * k];
        const CFPoint& c = chain[2 * k + 1];
        const CFPoint& e = chain[2 * k + 2];
        // Raises a quadratic curve to the same curve as a cubic: with x of 0, 30 and 60 the inner
        // control points land at 20 and 40.
        const POINT cubic[4] = {at(s), at(s / 3.0f + c * (2.0f / 3.0f)), at(e / 3.0f + c * (2.0f / 3.0f)), at(e)};
        GLDrawBezier(cubic, 4, PathLineColor, 0);
    }
    const bool whole = m_startAngle == 0.0f && m_endAngle == 360.0f;
    if (!whole && chain.GetSize() > 0) {
        const POINT first = at(chain[0]), last = at(chain[chain.GetSize() - 1]);
        const POINT centre{static_cast<LONG>(cx), static_cast<LONG>(cy)};
        if (m_pie) {
            const POINT line[3] = {last, centre, first};
            GLDrawPolyline(line, 3, PathLineColor);
        } else {
            const POINT line[2] = {last, first};
            GLDrawPolyline(line, 2, PathLineColor);
        }
    }
    glLoadIdentity();
}

void TrackEllipseRubberBand(RECT& result, POINT start, CWnd* canvas, int circle, float startAngle, int pie,
                            float endAngle, const CEllipseOverlay** overlay)
{
    POINT end = start;
    auto band = std::make_unique<CEllipseOverlay>(RECT{start.x, start.y, end.x, end.y}, startAngle, pie, endAngle);
    if (overlay) *overlay = band.get();
    HWND hwnd = canvas ? canvas->m_hWnd : nullptr;
    if (hwnd) ::SetCapture(hwnd);
    MSG msg;
    while (NextCaptureMessage(msg, hwnd)) {
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) break;
        if (msg.message == WM_MOUSEMOVE) {
            end = POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            if ((msg.wParam & MK_SHIFT) || ::GetKeyState(VK_SHIFT) < 0 || circle) {
                // The side is the mean of both movements: a drag of (30, 10) gives 20 each way.
                const int e = ((end.x + end.y) - (start.x + start.y)) / 2;
                end = POINT{start.x + e, start.y + e};
            }
            // The assignment frees the previous band, so the caller's pointer must be renewed
            // before another message is dispatched.
            band = std::make_unique<CEllipseOverlay>(RECT{start.x, start.y, end.x, end.y}, startAngle, pie, endAngle);
            if (overlay) *overlay = band.get();
            canvas->InvalidateRect(nullptr, FALSE);
            continue;
        }
        // Other input belongs to the drag; everything else (painting, timers) goes on.
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST) continue;
        ::DispatchMessage(&msg);
    }
    if (hwnd && ::GetCapture() == hwnd) ::ReleaseCapture();
    // Must happen before `band` goes out of scope, or the canvas would keep a dangling pointer.
    if (overlay) *overlay = nullptr;
    result = RECT{start.x, start.y, end.x, end.y};
}
