#pragma once

// A vertex of a flat textured mesh: position in the object's pixel space, texture coordinate
// across the padded texture, and a tag the builders set and the drawing ignores.

#include "geometry/FPoint.h"

#include <cstdint>

class CMeshVertex2D {
public:
    CFPoint position;
    CFPoint uv;
    int32_t tag = 0;
};
