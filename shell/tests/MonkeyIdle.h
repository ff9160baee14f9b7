#pragma once

// When the random walk takes the program's loop for idle after a step: nothing is left in the
// program's own queue but timers' ticks and paints, which come whenever they are due. Only then
// is the step judged and the next one made; what the queue still holds belongs to the step.

#include "platform/Dialog.h"
#include "platform/Messages.h"
#include "platform/QueueLoops.h"
#include "platform/WinUser.h"
#include "platform/WndImpl.h"

#include <QApplication>
#include <QWidget>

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

// Whether the walk waits for the loop before it judges a step made `sinceStepMs` ago. Input
// queued behind a box or menu of the toolkit's own waits for its answer, as it would on any
// desktop: the walk answers it. A dialog of the program's own reads the queue in its loop, and
// a key typed into it (Escape, Return: the dialog ends and its command applies) is handled there
// first; judged before, the next step would be blamed for it. While that loop waits (the walk's
// tick runs in its wait, after a slow paint of the dialog) it reads the key next, however long
// the machine took: the walk waits, or a busy machine would walk elsewhere. Only a loop inside
// one of the dialog's handlers, which may not read the queue, keeps it past `deadlineMs`.
inline bool MonkeyStepStillQueued(long long sinceStepMs, long long deadlineMs)
{
    if (!MonkeyQueueHoldsWork()) return false;
    QWidget* modal = QApplication::activeModalWidget();
    if (QApplication::activePopupWidget()) return false;
    if (!modal) return true;
    return dynamic_cast<CDialog*>(AfxWndOfWidget(modal)) && (AfxQueueWaitingLoop() > 0 || sinceStepMs <= deadlineMs);
}
