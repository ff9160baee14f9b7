#pragma once

// A window whose posted messages run test actions in the middle of a stroke (the stroke's own
// loop dispatches them), and which counts the document input that reaches it.

#include "platform/Messages.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"

#include <deque>
#include <functional>

class CStrokeActionWnd : public CWnd {
public:
    static constexpr UINT kRunAction = WM_USER + 77;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kRunAction && !actions.empty()) {
            auto action = std::move(actions.front());
            actions.pop_front();
            action();
            ++handled;
            return 0;
        }
        if (message == WM_COMMAND || message == WM_KEYDOWN) ++documentInput;
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // Queues the action behind whatever is posted already.
    void Post(std::function<void()> action)
    {
        actions.push_back(std::move(action));
        ::PostMessage(m_hWnd, kRunAction, 0, 0);
    }

    std::deque<std::function<void()>> actions;
    int handled = 0;
    int documentInput = 0;
};
