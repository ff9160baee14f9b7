#pragma once

// The clock the program's timers fire by and its queued messages are stamped with. It runs with
// the steady clock (GetTickCount64) unless a test that drives the program step by step holds it:
// then no timer fires by the wall, the test moves the clock on by the time its steps stand for,
// and every timer due by the time of the next queued message (or by the clock, once the queue is
// read empty) fires once before that message is read, in the order the timers fall due. What a step
// does then depends on what it did, not on how fast the machine got through it. Never held in
// the program.

#include "platform/WinTypes.h"

#include <cstdint>

// Holds the clock (true), starting from the same time each hold, or lets it run with the steady
// clock again (false). UI thread.
void HoldTimerClock(bool held);
bool TimerClockHeld();
// Moves a held clock on by `ms` and wakes the loops, so that the timers now due fire. Nothing
// while the clock runs. UI thread.
void AdvanceTimerClock(ULONGLONG ms);
// The clock's time in milliseconds: the held time, or GetTickCount64. Any thread.
ULONGLONG TimerClockNow();
// A seed for random numbers meant to differ from run to run (a fire's sparks, an explosion's
// pieces): the system clock's count, or on a held clock its time, so that a walk that holds the
// clock makes the same sparks and pieces on every machine. Any thread.
std::uint32_t ClockSeed();
