#pragma once

// When the random walk takes the program's loop for idle after a step: nothing is left in the
// program's own queue but timers' ticks and paints, which come whenever they are due. Only then
// is the step judged and the next one made; what the queue still holds belongs to the step.

#include "platform/Messages.h"
#include "platform/WinUser.h"

inline bool MonkeyQueueHoldsWork()
{
    MSG msg;
    // WM_NULL counts too: a dialog that ends posts one to wake its modal loop, and until that loop
    // has returned, the command that opened the dialog has not finished (the effect page grows
    // the project by the frames Keyframes Setup asked for once its Ok has been taken). Judged
    // before then, the rest of that command runs during the next step and is blamed on it.
    const UINT ranges[][2] = {{WM_NULL, WM_PAINT - 1}, {WM_PAINT + 1, WM_TIMER - 1}, {WM_TIMER + 1, 0x7FFFFFFF}};
    for (const auto& r : ranges)
        if (PeekMessage(&msg, nullptr, r[0], r[1], PM_NOREMOVE | PM_NOYIELD)) return true;
    return false;
}
