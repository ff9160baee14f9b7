#pragma once

// What the one-segment and the whole-path samplers share: the samples and their arc-length table,
// and the point at a given length.

#include "geometry/FPoint.h"
#include "geometry/PathSample.h"

class CLengthSampler {
public:
    CLengthSampler() = default;
    CLengthSampler(const CLengthSampler&) = default;
    CLengthSampler& operator=(const CLengthSampler&) = default;
    virtual ~CLengthSampler() = default;

    // The last cumulative length, 0 when there are no samples.
    float GetTotalLength() const;
    // The point at arc length s, linear between samples; lengths outside the table extrapolate
    // along the first or last interval. With a single sample that sample's point; with none out
    // stays as it was.
    void GetPointAtLength(CFPoint& out, float s) const;

    const CPathSampleArray& GetSamples() const { return m_samples; }
    const CPathPointArray& GetLengths() const { return m_lengths; }

protected:
    CPathSampleArray m_samples;
    CPathPointArray m_lengths;
};
