#pragma once

// What a playback loop on the UI thread takes from the platform: the 1 ms tick that paces it and
// the pump that keeps the program answering while it runs. The editor's preview player and the
// package player share them.

#include "platform/WinTypes.h"

class CEvent;

// The periodic tick at the finest period the system offers: every millisecond it sets the
// (auto-reset) event, which must outlive the timer. Stop may come any number of times.
class CTickTimer {
public:
    CTickTimer() = default;
    CTickTimer(const CTickTimer&) = delete;
    CTickTimer& operator=(const CTickTimer&) = delete;
    ~CTickTimer() { Stop(); }
    // False when no timer could start.
    bool Start(CEvent* tick);
    void Stop();
    bool IsRunning() const { return m_id != 0; }

private:
    UINT m_period = 1;
    UINT m_id = 0;
};

// Hands out what waits in the queue (what is posted meanwhile waits for the next call), but WM_CLOSE, WM_QUIT, WM_NCLBUTTONDOWN and WM_LBUTTONDOWN
// end the playback and stay queued for their windows; true when one of them waits. With
// `firstOnly` it hands out one message at most.
bool PumpUntilPlaybackEnds(bool firstOnly = false);
