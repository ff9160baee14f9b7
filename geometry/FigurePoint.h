#pragma once

// One point of a figure-text outline: on the outline (curve 0) or a quadratic control point
// (curve 1). Stored as selected, curve, x, y (16 bytes).

#include "geometry/FPoint.h"

struct CFigurePoint {
    int selected = 0;
    int curve = 1;
    CFPoint point;
};
