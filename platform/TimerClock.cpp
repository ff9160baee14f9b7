#include "platform/TimerClock.h"

#include "platform/Clock.h"
#include "platform/Messages.h"

#include <atomic>
#include <chrono>

namespace {

// A held clock starts here each time: far from zero, so that a time taken before another
// (a press before its release) never wraps below it.
constexpr ULONGLONG kHeldStart = 1'000'000;

std::atomic<bool> g_held{false};
std::atomic<ULONGLONG> g_now{0};

}  // namespace

void HoldTimerClock(bool held)
{
    if (held == g_held.load()) return;
    g_now.store(kHeldStart);
    g_held.store(held);
    AfxTimerClockHeldChanged();
}

bool TimerClockHeld() { return g_held.load(); }

void AdvanceTimerClock(ULONGLONG ms)
{
    if (!g_held.load()) return;
    g_now.fetch_add(ms);
    AfxWakeMessageLoops();
}

ULONGLONG TimerClockNow() { return g_held.load() ? g_now.load() : GetTickCount64(); }

std::uint32_t ClockSeed()
{
    if (g_held.load()) return static_cast<std::uint32_t>(g_now.load());
    return static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
}
