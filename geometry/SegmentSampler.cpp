/*
 * Fills the inherited samples and lengths from one cubic's four points.
 */
#include "geometry/SegmentSampler.h"

#include "geometry/CurveSampling.h"

CSegmentSampler::CSegmentSampler(const CFPoint seg[4])
{
    SampleSegmentAndLengths(seg, m_samples, m_lengths);
}
