#pragma once

// Periodic and one-shot timers with a callback on a timer thread of their own, paced by the
// steady clock (the multimedia timer's calls). The resolution calls only record the period:
// the steady clock is as fine as the system gets.

#include "platform/WinTypes.h"

#include <cstdint>

using LPTIMECALLBACK = void (*)(UINT timerId, UINT message, std::uintptr_t user, std::uintptr_t, std::uintptr_t);

constexpr UINT TIME_ONESHOT = 0x0000;
constexpr UINT TIME_PERIODIC = 0x0001;
constexpr UINT TIMERR_NOERROR = 0;
constexpr UINT TIMERR_NOCANDO = 97;

struct TIMECAPS {
    UINT wPeriodMin = 1;
    UINT wPeriodMax = 1000000;
};

UINT timeGetDevCaps(TIMECAPS* caps, UINT size);
UINT timeBeginPeriod(UINT period);
UINT timeEndPeriod(UINT period);
// Starts a timer whose callback runs on its own thread every delay milliseconds (or once);
// returns its id, 0 when it cannot start.
UINT timeSetEvent(UINT delayMs, UINT resolutionMs, LPTIMECALLBACK callback, std::uintptr_t user, UINT flags);
// Stops the timer and waits until its callback is no longer running.
UINT timeKillEvent(UINT timerId);
