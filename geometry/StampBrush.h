#pragma once

// What outline stroking needs of a brush: its stamps prepared, its stamp spacing, and one
// straight piece stamped into an image. The paint brush implements it.

#include "geometry/FPoint.h"

class CArgbImage;

class CStampBrush {
public:
    virtual ~CStampBrush() = default;

    // Builds the stamp images for the current settings; runs before any stroke.
    virtual void PrepareStamps() = 0;
    virtual float GetStampSpacing() const = 0;
    virtual void SetStampSpacing(float spacing) = 0;
    // Stamps along from -> to into the image, going on from the distance carried over from the
    // previous piece (and updating it). Returns the piece's direction in degrees; a piece shorter
    // than 0.001 returns previousDirection.
    virtual float StrokeSegment(CArgbImage& image, int mode, const CFPoint& from, const CFPoint& to, bool first,
                                float& carriedDistance, float previousDirection, const float pressure[2]) = 0;
};
