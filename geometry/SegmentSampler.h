#pragma once

// The samples and arc lengths of one cubic segment.

#include "geometry/LengthSampler.h"

class CSegmentSampler : public CLengthSampler {
public:
    explicit CSegmentSampler(const CFPoint seg[4]);
};
