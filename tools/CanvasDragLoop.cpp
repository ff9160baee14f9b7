/*
 * Supplies the message tests and the nested loop with which tools follow a drag. RunCanvasDrag
 * sorts each message: document input is dropped, other non-mouse messages are dispatched, and
 * moves with the left button held go to the callback.
 */
#include "tools/CanvasDragLoop.h"

#include "platform/Messages.h"
#include "platform/Wnd.h"

bool IsButtonOrMoveMessage(UINT m)
{
    // The mouse moves and the button messages; the wheel is dispatched as usual.
    return m >= WM_MOUSEFIRST && m <= 0x0209;
}

bool IsDocumentInput(UINT m)
{
    return (m >= WM_KEYDOWN && m <= 0x0109) || m == WM_COMMAND || m == WM_SYSCOMMAND;
}

POINT CanvasPointOf(const MSG& msg, CWnd* canvas)
{
    POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    // A message addressed to another window carries that window's client coordinates, which are
    // converted to the canvas's.
    if (canvas && msg.hwnd && msg.hwnd != canvas->m_hWnd) {
        if (CWnd* from = CWnd::FromHandle(msg.hwnd)) from->MapWindowPoints(canvas, &p, 1);
    }
    return p;
}

void RunCanvasDrag(CWnd* canvas, POINT start, const std::function<void(POINT, POINT)>& onMove)
{
    POINT previous = start;
    MSG msg;
    while (NextLoopMessage(msg)) {
        if (!IsButtonOrMoveMessage(msg.message)) {
            if (IsDocumentInput(msg.message)) continue;
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            continue;
        }
        if (msg.message == WM_LBUTTONUP) return;
        if (msg.message != WM_MOUSEMOVE || !(msg.wParam & MK_LBUTTON)) continue;
        const POINT p = CanvasPointOf(msg, canvas);
        // Windows can send a move without any change of position; such repeats never reach the
        // callback.
        if (p.x == previous.x && p.y == previous.y) continue;
        onMove(previous, p);
        previous = p;
    }
}
