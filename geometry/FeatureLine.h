#pragma once

// A feature line: a polyline, open or closed, drawn over an image to mark a feature. The
// morphing effects triangulate sets of them into textured meshes.

#include "geometry/FPointArray.h"

#include <cstdint>
#include <memory>
#include <vector>

class CFeatureLine {
public:
    int32_t closed = 0; // 1: a segment joins the last point to the first
    int32_t mask = 0;   // 1: the line outlines a region of the Feature Form mask
    CFPointArray points;
};

// A set of feature lines that owns them.
using CFeatureLineArray = std::vector<std::unique_ptr<CFeatureLine>>;
