#pragma once

// Millisecond clocks on the steady clock, and sleeping.

#include "platform/WinTypes.h"

#include <cstdint>
#include <optional>

// Milliseconds since an arbitrary start, never going back.
ULONGLONG GetTickCount64();
// The same, wrapping at 32 bits as the Windows call does.
DWORD GetTickCount();
// The multimedia timer's clock: the same time base.
DWORD timeGetTime();
void Sleep(DWORD milliseconds);

// Seconds since 1970 (the C library's time()), or the second a test holds.
std::int64_t GetClockSeconds();
// Holds the seconds clock at a value (tests); nullopt lets it run again.
void HoldClockSeconds(std::optional<std::int64_t> seconds);

// The simulations that step with each drawing (a fire, a particle system, a ripple, a dissolve)
// make a picture of everything drawn before it. A test that compares two drawings of one frame
// holds them: each drawing then starts its simulation afresh from the same seed, so that one
// project drawn twice gives one picture. Never held in the program.
bool DrawingStepsHeld();
void HoldDrawingSteps(bool held);
