/*
 * Runs a window object's procedure while its message sits on a per-thread stack, so a nested
 * call's entry lies above its caller's until it returns.
 */
#include "platform/WndProcCall.h"

#include "platform/QtBridge.h"
#include "platform/Wnd.h"

int AfxEnterHandler();
void AfxLeaveHandler(int saved);

namespace {

thread_local std::vector<WndProcCall> t_calls;

} // namespace

const std::vector<WndProcCall>& AfxWndProcCalls() { return t_calls; }

LRESULT AfxCallWndProcObject(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const int saved = AfxEnterHandler();
    t_calls.push_back(WndProcCall{wnd, message, wParam, lParam});
    LRESULT result = 0;
    try {
        result = wnd->WindowProc(message, wParam, lParam);
    } catch (...) {
        // A throwing handler must also pop its entry and hand back the saved value, or later
        // readers would take a finished call for the current one.
        t_calls.pop_back();
        AfxLeaveHandler(saved);
        throw;
    }
    t_calls.pop_back();
    AfxLeaveHandler(saved);
    return result;
}

LRESULT AfxCallWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = CWnd::FromHandle(hwnd);
    return wnd ? AfxCallWndProcObject(wnd, message, wParam, lParam) : 0;
}
