/*
 * Decides at each idle call whether to render a slice of thumbnails, from the time since the first
 * idle call after input and from whether a run is under way.
 */
#include "geometry/IdleRender.h"

#include <atomic>

namespace {
std::atomic<int> g_idleRendering{1};
}

void SetIdleRendering(int enabled) { g_idleRendering = enabled; }
int IsIdleRendering() { return g_idleRendering; }

bool CIdleThumbnailRenderer::OnIdle(std::uint32_t nowMs, const std::function<int()>& renderSome,
                                    const std::function<void()>& repaintStrip)
{
    m_heldBack = false;
    if (!IsIdleRendering()) {
        m_running = false;
        return false;
    }
    // The call that takes the stamp measures a difference of 0, so it cannot count as a pause
    // itself.
    if (!m_started || m_input) {
        m_started = true;
        m_input = false;
        m_stamp = nowMs;
    }
    bool rendered = false;
    // Unsigned difference, so a tick count that wraps still compares right.
    const bool paused = nowMs - m_stamp > 100;
    if ((m_running || paused) && renderSome) {
        rendered = renderSome() > 0;
        if (rendered && repaintStrip) repaintStrip();
    } else if (!paused) {
        m_heldBack = true;
    }
    m_running = rendered;
    return rendered;
}
