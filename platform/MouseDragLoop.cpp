/*
 * Runs a nested message loop that passes captured mouse moves to a callback until the drag ends.
 */
#include "platform/MouseDragLoop.h"

#include "platform/Messages.h"
#include "platform/WinUser.h"

void TrackMouseMoves(HWND window, const std::function<void(int x, int y)>& onMove)
{
    if (!window) return;
    ::SetCapture(window);
    MSG msg{};
    while (NextCaptureMessage(msg, window)) {
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) break;
        if (msg.message != WM_MOUSEMOVE) {
            ::DispatchMessage(&msg);
            continue;
        }
        onMove(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
    }
    // Another window may have taken the capture meanwhile, and must keep it.
    if (::GetCapture() == window) ::ReleaseCapture();
}
