#pragma once

// The key value of "Skew": the horizontal and vertical shear in percent (100 is a factor of 1).

#include "geometry/FPoint.h"

#include <cstdint>

struct CSkewKey {
    int32_t typeId = 36;
    CFPoint skew{0.0f, 0.0f};
};
