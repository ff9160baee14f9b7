/*
 * Lays the colour stops out as a table that the gradient kinds look up by position. Build asks the
 * derived class for the ramp length, splits it over the repeats, fills the first segment and
 * copies it forward or reversed into the following ones. It has to run before RenderRow, which
 * writes nothing while the width is still 0.
 */
#include "paint/GradientRenderer.h"

#include <algorithm>
#include <cmath>

int UsedStopCount(const CGradient& g) { return std::clamp<int>(g.count, 1, CGradient::kMaxStops); }
int UsedRepeatCount(const CGradient& g) { return std::max(g.repeat, 1); }

int CGradientRenderer::GetRampLength(const CGradient&, int, int) const { return 0; }

bool CGradientRenderer::Build(const CGradient& gradient, int width, int height)
{
    const int length = std::max(GetRampLength(gradient, width, height), 1);
    m_width = width;
    m_height = height;
    m_gradient = gradient;
    m_ramp.clear();

    const int count = UsedStopCount(gradient);
    const int repeat = UsedRepeatCount(gradient);
    // Rounds up so that the repeats cover the whole length: 100 entries in 3 repeats give segments
    // of 34 and a total of 102.
    const int s = (length + repeat - 1) / repeat;
    m_segment = s;
    m_total = s * repeat;

    int index[CGradient::kMaxStops];
    for (int i = 0; i < count; ++i) index[i] = static_cast<int>(static_cast<float>(s) * gradient.positions[i]);
    index[count - 1] = std::min(index[count - 1], s);
    for (int i = 0; i < count; ++i) index[i] = std::clamp(index[i], 0, s);

    // The repeats copy a whole segment past the last one, and a pixel at the far end reads the
    // entry after its own: room for one segment more and a spare entry.
    m_ramp.assign(static_cast<std::size_t>(m_total) + s + 2, 0u);
    DWORD* ramp = m_ramp.data();

    for (int j = 0; j < index[0]; ++j) ramp[j] = gradient.colors[0];
    for (int i = 0; i + 1 < count; ++i) {
        // Counts both end entries: stops at 0 and 25 give 26, and a midpoint of 0.5 splits them
        // into 0..12 and 13..25. The next pair starts again at 25. Stops out of order give less
        // than 1 and are skipped.
        const int a = index[i + 1] - index[i] + 1;
        if (a < 1) continue;
        const int v = std::clamp(static_cast<int>(static_cast<float>(a) * gradient.midpoints[i]), 0, a);
        DWORD mid = gradient.colors[i];
        LerpColor(gradient.colors[i], gradient.colors[i + 1], mid, 0.5f);
        FillColorSpan(ramp + index[i], gradient.colors[i], mid, v);
        FillColorSpan(ramp + index[i] + v, mid, gradient.colors[i + 1], a - v);
    }
    const int last = index[count - 1];
    if (last < s - 1)
        for (int j = last; j <= s; ++j) ramp[j] = gradient.colors[count - 1];

    for (int r = 0; r < repeat; ++r) {
        // Segment 0 is the source of each pass and is never written by one.
        DWORD* seg = ramp + static_cast<std::size_t>(r + 1) * s;
        if (gradient.straightRepeat || r % 2 == 0)
            std::copy(ramp, ramp + s, seg);
        else
            std::reverse_copy(ramp, ramp + s, seg);
    }
    m_ramp.back() = m_ramp[m_ramp.size() - 2];
    return true;
}

void CGradientRenderer::RenderRow(int y, DWORD* out) const
{
    for (int x = 0; x < m_width; ++x) out[x] = GetColor(x, y);
}
