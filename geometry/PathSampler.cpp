/*
 * Builds one arc-length table for a whole path by sampling its segments in order and appending
 * each to the arrays inherited from the base class, and derives an integer box from those samples.
 */
#include "geometry/PathSampler.h"

#include "geometry/CurveSampling.h"
#include "geometry/FloatToInt.h"

#include <algorithm>
#include <cmath>

CPathSampler::CPathSampler(const CBezierNodeArray& nodes) : m_nodes(&nodes)
{
    const int n = nodes.GetSize();
    for (int k = 0; k + 1 < n; ++k) {
        const CFPoint seg[4] = {nodes[k].point, nodes[k].control2, nodes[k + 1].control1, nodes[k + 1].point};
        CPathSampleArray samples;
        CPathPointArray lengths;
        SampleSegmentAndLengths(seg, samples, lengths);
        // Read before this segment is appended: after segments of 10 and 5 units the third starts
        // at 15.
        const float base = k > 0 ? GetTotalLength() : 0.0f;
        for (CPathSample& s : samples) s.segment = k;
        for (CPathPoint& l : lengths) l.length += base;
        m_samples.Append(samples);
        m_lengths.Append(lengths);
    }
}

void CPathSampler::GetBounds(RECT& out) const
{
    out = RECT{};
    if (m_samples.IsEmpty()) return;
    out.left = out.right = SaturatingTrunc(m_samples[0].point.x);
    out.top = out.bottom = SaturatingTrunc(m_samples[0].point.y);
    // right and bottom hold the largest coordinates themselves, not one past them.
    for (int i = 1; i < m_samples.GetSize(); ++i) {
        const LONG x = SaturatingRoundAway(m_samples[i].point.x);
        const LONG y = SaturatingRoundAway(m_samples[i].point.y);
        out.left = std::min(out.left, x);
        out.right = std::max(out.right, x);
        out.top = std::min(out.top, y);
        out.bottom = std::max(out.bottom, y);
    }
}
