#pragma once

// The roundings of the rasterizer, made safe for any float: results are clamped to a range far
// beyond any mask (points may come from project files), and NaN counts as 0.

#include <cmath>

namespace raster_math {

constexpr double kCoordLimit = 1 << 22;

inline int ClampToInt(double v)
{
    if (!(v == v)) return 0;
    if (v > kCoordLimit) return static_cast<int>(kCoordLimit);
    if (v < -kCoordLimit) return -static_cast<int>(kCoordLimit);
    return static_cast<int>(v);
}
// Positions (edge ends, span ends) round to the nearest integer, halves upward: for the points
// inside a mask this is trunc(v + 0.5); beyond its left or top side it keeps rounding the same
// way, so that a fill does not depend on where the mask's origin lies.
inline int TruncHalf(double v) { return ClampToInt(std::floor(v + 0.5)); }
// trunc(v + 0.5) as such, for vectors and shifts, which are not positions.
inline int TruncHalfVector(double v) { return ClampToInt(v + 0.5); }
// Rounded half away from zero: bounds and row ranges (never above the rows of the edges).
inline int RoundAway(double v) { return ClampToInt(v > 0 ? v + 0.5 : v - 0.5); }
// trunc(v): offsets and bold distances.
inline int Trunc(double v) { return ClampToInt(v); }
inline bool Finite(float a, float b) { return std::isfinite(a) && std::isfinite(b); }
inline int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace raster_math
