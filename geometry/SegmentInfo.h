#pragma once

// Five words per path segment that a path carries for its owner; the motion path keeps the frame
// gap of each segment in the fifth. The path only copies them.

#include "geometry/GrowableArray.h"

#include <cstdint>

struct CSegmentInfo {
    std::int32_t words[5] = {0, 0, 0, 0, 0};
};

using CSegmentInfoArray = CGrowableArray<CSegmentInfo>;
