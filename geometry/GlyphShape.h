#pragma once

// The outline of one character: a shape set that the text engine fills from the contours of a
// glyph, one Bezier outline per contour.

#include "geometry/ShapeSet.h"

class CGlyphShape : public CShapeSet {
public:
    CGlyphShape() = default;
    ~CGlyphShape() override;
};
