// Stand-in until the tool framework's rubber band lands: the same drag without the drawn band.

#include "tools/CanvasRubberBand.h"

#include "platform/Messages.h"
#include "platform/Wnd.h"
#include "tools/CanvasWindow.h"

// Without a canvas, or without any mouse move, the result is an empty rectangle at the start
// point. A drag up or to the left gives right < left or bottom < top.
void TrackCanvasRubberBand(RECT& out, int, POINT start)
{
    POINT end = start;
    CWnd* canvas = GetCanvasWnd();
    const HWND hwnd = canvas ? canvas->GetSafeHwnd() : nullptr;
    if (hwnd) ::SetCapture(hwnd);
    MSG msg;
    // Losing the capture to another window also ends the drag, with the last point reached.
    while (hwnd && ::GetCapture() == hwnd) {
        if (!::GetMessage(&msg, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) break;
        if (msg.message == WM_MOUSEMOVE) {
            end = POINT{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            continue;
        }
        ::DispatchMessage(&msg);
    }
    if (hwnd && ::GetCapture() == hwnd) ::ReleaseCapture();
    out = RECT{start.x, start.y, end.x, end.y};
}
