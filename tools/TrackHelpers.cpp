/*
 * Runs mouse drags as nested message loops: the window captures the mouse, each move replaces the
 * right and bottom of the rectangle, and the capture is released at the end. One loop shows the
 * band through a short-lived overlay and a redraw; the other inverts a dotted frame on the window
 * itself, and the area-marking helper normalises and clips its result. The press point stays in
 * left and top, so right may end up smaller than left.
 */
#include "tools/TrackHelpers.h"

#include "geometry/CanvasOverlay.h"
#include "geometry/CanvasWindow.h"
#include "geometry/OverlayDraw.h"
#include "model/GraphObj.h"
#include "platform/DC.h"
#include "platform/Messages.h"
#include "platform/Pen.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"
#include "platform/XorFrame.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

// The band from the press point to the mouse, drawn in view pixels over the scene.
class CRubberBandOverlay : public CCanvasOverlay {
public:
    CRubberBandOverlay(const RECT& rect, DWORD colour) : m_rect(rect), m_colour(colour) {}
    void Draw() override
    {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        // The identity matrix makes the rectangle's view pixels the drawing units; the pop gives
        // the scene its own matrix back.
        glLoadIdentity();
        glEnable(GL_BLEND);
        GLFrameRect(m_rect, m_colour, 1);
        glPopMatrix();
    }

private:
    RECT m_rect;
    DWORD m_colour;
};

}  // namespace

RECT NormalizedRect(const RECT& r)
{
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

void SetProgramCursor(UINT id)
{
    HCURSOR own = AfxLoadProgramCursor(id);
    ::SetCursor(own ? own : ::LoadCursor(nullptr, id));
}

RECT TrackWindowRect(POINT start, CWnd* window)
{
    SetProgramCursor(kMarkAreaCursor);
    // White: an XOR frame inverts what it crosses, so it shows on any picture (black would XOR
    // to nothing at all).
    const RECT r = NormalizedRect(TrackRect(start, window, RGB(255, 255, 255)));
    RECT client{};
    if (window && window->GetSafeHwnd()) window->GetClientRect(&client);
    // A drag from (50, 40) to (-10, 300) in a 200 x 100 client area gives {0, 40, 50, 100}.
    const RECT clipped{std::max(r.left, client.left), std::max(r.top, client.top), std::min(r.right, client.right),
                       std::min(r.bottom, client.bottom)};
    return clipped;
}

RECT TrackRubberBand(UINT, POINT start, CWnd* window, DWORD colour)
{
    RECT rect{start.x, start.y, start.x, start.y};
    const HWND hwnd = window ? window->GetSafeHwnd() : nullptr;
    if (!hwnd) return rect;
    ::SetCapture(hwnd);
    MSG msg{};
    while (NextCaptureMessage(msg, hwnd)) {
        // The release's own coordinates are not read, so the result ends at the last move; a click
        // without a move returns an empty rectangle at the press point.
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) break;
        if (msg.message != WM_MOUSEMOVE) continue;
        rect.right = GET_X_LPARAM(msg.lParam);
        rect.bottom = GET_Y_LPARAM(msg.lParam);
        // Registered only for this redraw: the band goes with the next one.
        CRubberBandOverlay overlay(rect, colour);
        // The window must paint before this call returns, because the overlay ends with this pass
        // of the loop; hence RDW_UPDATENOW.
        if (window == GetCanvasWnd()) RedrawCanvasCallback();
        else window->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }
    // The loop also ends when another window takes the capture, which must then be left alone.
    if (::GetCapture() == hwnd) ::ReleaseCapture();
    return rect;
}

void TrackCanvasRubberBand(RECT& out, int flags, POINT start)
{
    out = TrackRubberBand(static_cast<UINT>(flags), start, GetCanvasWnd(), 0);
}

RECT TrackRect(POINT start, CWnd* window, COLORREF colour)
{
    RECT rect{start.x, start.y, start.x, start.y};
    const HWND hwnd = window ? window->GetSafeHwnd() : nullptr;
    if (!hwnd) return rect;
    ::SetCapture(hwnd);
    bool drawn = false;
    MSG msg{};
    while (NextCaptureMessage(msg, hwnd)) {
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) break;
        if (msg.message != WM_MOUSEMOVE) continue;
        // XORing the same frame twice restores the pixels, so the old frame is erased before the
        // rectangle changes. Pen, colour and turn must match the drawing call below.
        if (drawn) DrawXorFrame(window, rect, PS_DOT, colour, FrameTurn::DownFirst);
        rect.right = GET_X_LPARAM(msg.lParam);
        rect.bottom = GET_Y_LPARAM(msg.lParam);
        DrawXorFrame(window, rect, PS_DOT, colour, FrameTurn::DownFirst);
        drawn = true;
    }
    if (::GetCapture() == hwnd) ::ReleaseCapture();
    return rect;
}
