#include "geometry/IdleRender.h"

#include <atomic>

namespace {
std::atomic<int> g_idleRendering{1};
}

void SetIdleRendering(int enabled) { g_idleRendering = enabled; }
int IsIdleRendering() { return g_idleRendering; }

bool CIdleThumbnailRenderer::OnIdle(std::uint32_t nowMs, const std::function<int()>& renderOne,
                                    const std::function<void()>& repaintStrip)
{
    if (!IsIdleRendering()) return false;
    if (!m_started) {
        m_started = true;
        m_stamp = nowMs;
    }
    bool rendered = false;
    // Unsigned difference, so a tick count that wraps still compares right.
    if (nowMs - m_stamp > 100 && renderOne && renderOne()) {
        rendered = true;
        if (repaintStrip) repaintStrip();
    }
    m_stamp = nowMs;
    return rendered;
}
