#include "platform/PlaybackLoop.h"

#include "platform/Messages.h"
#include "platform/MultimediaTimer.h"
#include "platform/Sync.h"
#include "platform/TimerClock.h"
#include "platform/WinUser.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr UINT kNcLButtonDown = 0x00A1;

void SetTickEvent(UINT, UINT, std::uintptr_t user, std::uintptr_t, std::uintptr_t) { reinterpret_cast<CEvent*>(user)->SetEvent(); }

}  // namespace

bool CTickTimer::Start(CEvent* tick)
{
    Stop();
    if (!tick) return false;
    TIMECAPS caps;
    if (timeGetDevCaps(&caps, sizeof caps) == TIMERR_NOERROR) m_period = std::min(std::max(1u, caps.wPeriodMin), caps.wPeriodMax);
    timeBeginPeriod(m_period);
    m_id = timeSetEvent(1, m_period, SetTickEvent, reinterpret_cast<std::uintptr_t>(tick), TIME_PERIODIC);
    if (!m_id) timeEndPeriod(m_period);
    return m_id != 0;
}

void CTickTimer::Stop()
{
    if (!m_id) return;
    timeEndPeriod(m_period);
    timeKillEvent(m_id);
    m_id = 0;
}

bool PumpUntilPlaybackEnds(bool firstOnly)
{
    MSG msg;
    // The clock the messages are stamped by.
    const DWORD started = static_cast<DWORD>(TimerClockNow());
    while (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        if (msg.message == WM_CLOSE || msg.message == WM_QUIT || msg.message == kNcLButtonDown ||
            msg.message == WM_LBUTTONDOWN)
            return true;
        // What was posted after the pump began waits for the next call: a window that posts as
        // fast as its messages are handled (a recording's displays on a slow machine) would
        // otherwise keep the playback loop here for good.
        if (static_cast<std::int32_t>(msg.time - started) > 0) break;
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) break;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
        if (firstOnly) break;
    }
    return false;
}
