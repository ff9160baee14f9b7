/*
 * Turns a distance along a sampled curve into a point, interpolating linearly between two
 * neighbouring samples.
 */
#include "geometry/LengthSampler.h"

#include "geometry/CurveSampling.h"

float CLengthSampler::GetTotalLength() const
{
    return m_lengths.IsEmpty() ? 0.0f : m_lengths[m_lengths.GetUpperBound()].length;
}

void CLengthSampler::GetPointAtLength(CFPoint& out, float s) const
{
    // Interpolation needs two lengths and a sample for each; otherwise the first sample serves,
    // and without samples out keeps its value.
    if (m_lengths.GetSize() < 2 || m_samples.GetSize() < m_lengths.GetSize()) {
        if (!m_samples.IsEmpty()) out = m_samples[0].point;
        return;
    }
    int lo;
    float f;
    FindLengthInterval(m_lengths, s, lo, f);
    const CFPoint& a = m_samples[lo].point;
    const CFPoint& b = m_samples[lo + 1].point;
    out = CFPoint(a.x + f * (b.x - a.x), a.y + f * (b.y - a.y));
}
