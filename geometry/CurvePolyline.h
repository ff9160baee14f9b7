#pragma once

// One evaluation segment of a transfer curve: a polyline in ascending x.

#include "geometry/FPointArray.h"

class CCurvePolyline {
public:
    // y on the first edge that spans x, linearly between its ends; 0 when no edge spans x. A
    // vertical step (both ends at one x) gives its first y.
    float Evaluate(float x) const;

    CFPointArray points;
};
