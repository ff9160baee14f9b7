#pragma once

// The key value of "PathForm": where along its path the image sits (percent), and the path
// itself, in the texture rectangle's pixels. Keys hold the path, so the path animates too.

#include "geometry/PathNode.h"

#include <cstdint>

struct CPathFormKey {
    int32_t typeId = 20000;
    float position = 100.0f;
    CBezierNodeArray nodes;
};
