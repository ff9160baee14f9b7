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
// trunc(v + 0.5): edge ends, span ends.
inline int TruncHalf(double v) { return ClampToInt(v + 0.5); }
// Rounded half away from zero: bounds and row ranges.
inline int RoundAway(double v) { return ClampToInt(v > 0 ? v + 0.5 : v - 0.5); }
// trunc(v): offsets and bold distances.
inline int Trunc(double v) { return ClampToInt(v); }
inline bool Finite(float a, float b) { return std::isfinite(a) && std::isfinite(b); }
inline int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace raster_math
