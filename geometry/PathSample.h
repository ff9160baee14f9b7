#pragma once

// Samples of a cubic segment or path and their cumulative arc lengths.

#include "geometry/FPoint.h"
#include "geometry/GrowableArray.h"

#include <cstdint>

// A point on a segment with its parameter; segment is -1 for a lone segment, else the index of
// the segment's first node.
struct CPathSample {
    CFPoint point{0.0f, 0.0f};
    std::int32_t segment = 0;
    float t = 0.0f;
};

// One entry of an arc-length table: the length from the first sample, and the sample's parameter.
struct CPathPoint {
    float length = 0.0f;
    float t = 0.0f;
};

using CPathSampleArray = CGrowableArray<CPathSample>;
using CPathPointArray = CGrowableArray<CPathPoint>;
