/*
 * Provides tick counters from the steady clock and a seconds clock from the wall clock, with
 * atomic switches that hold the seconds or the drawing steps for the whole process.
 */
#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

ULONGLONG GetTickCount64()
{
    using namespace std::chrono;
    return static_cast<ULONGLONG>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

DWORD GetTickCount()
{
    // Wraps after 2^32 ms, about 49.7 days; unsigned differences stay right across it: 5 -
    // 4294967291 gives 10.
    return static_cast<DWORD>(GetTickCount64());
}

DWORD timeGetTime()
{
    return static_cast<DWORD>(GetTickCount64());
}

void Sleep(DWORD milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace {
// Stands for a clock that is not held, so that 0 and negative seconds can be held too.
constexpr std::int64_t kClockRunning = INT64_MIN;
std::atomic<std::int64_t> g_heldSeconds{kClockRunning};
}  // namespace

std::int64_t GetClockSeconds()
{
    const std::int64_t held = g_heldSeconds.load();
    return held != kClockRunning ? held : static_cast<std::int64_t>(std::time(nullptr));
}

void HoldClockSeconds(std::optional<std::int64_t> seconds) { g_heldSeconds.store(seconds ? *seconds : kClockRunning); }

namespace {
std::atomic<bool> g_stepsHeld{false};
}  // namespace

bool DrawingStepsHeld() { return g_stepsHeld.load(); }

void HoldDrawingSteps(bool held) { g_stepsHeld.store(held); }
