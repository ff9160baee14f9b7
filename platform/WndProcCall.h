#pragma once

// Internal to the platform layer: the window procedures running now on the UI thread.

#include "platform/WinUser.h"

#include <vector>

class CWnd;

// A message a window procedure is handling now: Default() hands it on, and the cursor shows over
// the window that is choosing it.
struct WndProcCall {
    CWnd* wnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// This thread's calls, the innermost last.
const std::vector<WndProcCall>& AfxWndProcCalls();
// Calls the window object's procedure with the message as the current one.
LRESULT AfxCallWndProcObject(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam);
