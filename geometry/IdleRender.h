#pragma once

// Stale frame thumbnails are rendered while the program is idle, but only once the user has
// paused: the first idle call that comes more than 100 ms after the user's last input starts a
// run, and the run goes on at every following idle call (the caller renders what fits in a short
// slice each time, so input waiting in the queue is served between slices) until nothing is
// left or the user acts again. While the user works (the mouse moves, keys repeat) input keeps
// coming and nothing is rendered. Only input counts: a timer's tick or a posted notification
// also brings an idle call, and the canvas's selection outline ticks every 100 ms for the whole
// run, so a pause measured between idle calls would come or not by the timer's jitter.
//
// The idle-rendering switch is process-wide: playback in the frame bar, the canvas's
// left-button handling (and with it every tool's drag loop) and the feature-line editing clear
// it while they run and set it again afterwards.

#include <cstdint>
#include <functional>

void SetIdleRendering(int enabled);
int IsIdleRendering();

class CIdleThumbnailRenderer {
public:
    // `renderSome` renders stale thumbnails for one slice and returns how many it rendered;
    // `repaintStrip` repaints the thumbnail strip at once. Returns whether any was rendered, in
    // which case the run goes on at the next idle call.
    bool OnIdle(std::uint32_t nowMs, const std::function<int()>& renderSome, const std::function<void()>& repaintStrip);
    // Input from the user ends a run: the next one waits for a pause again, counted from the
    // idle call that follows the input.
    void OnUserInput()
    {
        m_running = false;
        m_input = true;
    }
    // Whether the last idle call held rendering back for want of a pause (the caller makes sure
    // an idle call comes once the pause is long enough, whatever else happens meanwhile).
    bool WasHeldBack() const { return m_heldBack; }
    bool IsRunning() const { return m_running; }
    void Reset() { m_started = m_running = m_heldBack = m_input = false; }

private:
    bool m_started = false;
    bool m_input = false;
    bool m_running = false;
    bool m_heldBack = false;
    // The idle call that came first after the user's last input (or the first of all).
    std::uint32_t m_stamp = 0;
};
