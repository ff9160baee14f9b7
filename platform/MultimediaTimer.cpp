/*
 * Gives each timer a thread that sleeps on a condition variable until its next tick or a stop.
 * timeSetEvent registers the timer before starting the thread; timeKillEvent unregisters it,
 * raises the stop flag and waits for the thread. One mutex guards the map and another each timer's
 * flag, and the two are never held together.
 */
#include "platform/MultimediaTimer.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

struct Timer {
    std::thread thread;
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
};

std::mutex g_mutex;
std::map<UINT, std::shared_ptr<Timer>> g_timers;
UINT g_nextId = 1;

}  // namespace

UINT timeGetDevCaps(TIMECAPS* caps, UINT)
{
    if (!caps) return TIMERR_NOCANDO;
    *caps = TIMECAPS{};
    return TIMERR_NOERROR;
}

UINT timeBeginPeriod(UINT period)
{
    return period ? TIMERR_NOERROR : TIMERR_NOCANDO;
}

UINT timeEndPeriod(UINT period)
{
    return period ? TIMERR_NOERROR : TIMERR_NOCANDO;
}

UINT timeSetEvent(UINT delayMs, UINT, LPTIMECALLBACK callback, std::uintptr_t user, UINT flags)
{
    if (!callback || delayMs == 0) return 0;
    auto timer = std::make_shared<Timer>();
    UINT id = 0;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        id = g_nextId++;
        // Zero reports failure, so the counter skips it on wrapping round.
        if (g_nextId == 0) g_nextId = 1;
        g_timers[id] = timer;
    }
    const bool periodic = (flags & TIME_PERIODIC) != 0;
    try {
        // The captured shared pointer keeps the timer alive after it leaves the map.
        timer->thread = std::thread([timer, id, delayMs, callback, user, periodic] {
            const auto period = std::chrono::milliseconds(delayMs);
            auto next = std::chrono::steady_clock::now() + period;
            std::unique_lock<std::mutex> lock(timer->mutex);
            for (;;) {
                if (timer->wake.wait_until(lock, next, [&] { return timer->stop; })) return;
                // Unlocked during the callback, so that timeKillEvent can set the flag meanwhile.
                lock.unlock();
                callback(id, 0, user, 0, 0);
                lock.lock();
                if (!periodic) return;
                // Ticks missed while the callback ran are not made up.
                next += period;
                const auto now = std::chrono::steady_clock::now();
                // With a 10 ms delay, a tick due at 100 whose callback ends at 125 is followed by
                // one at 135, not 110.
                if (next < now) next = now + period;
            }
        });
    } catch (const std::system_error&) {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_timers.erase(id);
        return 0;
    }
    return id;
}

UINT timeKillEvent(UINT timerId)
{
    std::shared_ptr<Timer> timer;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = g_timers.find(timerId);
        if (it == g_timers.end()) return TIMERR_NOCANDO;
        timer = it->second;
        g_timers.erase(it);
    }
    {
        std::lock_guard<std::mutex> lock(timer->mutex);
        timer->stop = true;
    }
    timer->wake.notify_all();
    if (timer->thread.joinable()) {
        // A callback may kill its own timer; a thread cannot join itself, so it is detached and
        // ends once the callback returns.
        if (timer->thread.get_id() == std::this_thread::get_id()) timer->thread.detach();
        else timer->thread.join();
    }
    return TIMERR_NOERROR;
}
