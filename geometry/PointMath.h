#pragma once

// Distances and conversions between the platform's integer points and rectangles and the float
// value types.

#include "platform/WinTypes.h"

#include <cstdint>

class CFPoint;

float FloatSqrt(float f);
float PointDistance(const POINT& a, const POINT& b);
float PointFPointDistance(const POINT& a, const CFPoint& b);
float FPointDistance(const CFPoint& a, const CFPoint& b);
float FPointDistanceXY(float x0, float y0, float x1, float y1);

// The distance from one edge of a rectangle to the other (to - from), in 64 bits: a rectangle
// read from a damaged record may have its edges more than an int apart.
inline std::int64_t RectSide(LONG from, LONG to) { return std::int64_t{to} - from; }

// Each edge multiplied by the factor and rounded half away from zero.
RECT ScaleRect(const RECT& r, float f);
POINT ScalePoint(const POINT& p, int n);
