#pragma once

// Stale frame thumbnails are rendered while the program is idle, one per idle call, but only
// when the previous idle call lies more than 100 ms back: while the user works (the mouse moves,
// keys repeat) idle calls follow each other closely and nothing is rendered.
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
    // `renderOne` renders one stale thumbnail and returns nonzero when it did; `repaintStrip`
    // repaints the thumbnail strip at once.
    // Returns whether a thumbnail was rendered.
    bool OnIdle(std::uint32_t nowMs, const std::function<int()>& renderOne, const std::function<void()>& repaintStrip);
    void Reset() { m_started = false; }

private:
    bool m_started = false;
    std::uint32_t m_stamp = 0;
};
