#include "geometry/PointMath.h"

#include "geometry/FPoint.h"

#include <cmath>
#include <limits>

float FloatSqrt(float f)
{
    return std::sqrt(f);
}

float FPointDistanceXY(float x0, float y0, float x1, float y1)
{
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    return FloatSqrt(dx * dx + dy * dy);
}

float PointDistance(const POINT& a, const POINT& b)
{
    return FPointDistanceXY(static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(b.x),
                            static_cast<float>(b.y));
}

float PointFPointDistance(const POINT& a, const CFPoint& b)
{
    return FPointDistanceXY(static_cast<float>(a.x), static_cast<float>(a.y), b.x, b.y);
}

float FPointDistance(const CFPoint& a, const CFPoint& b)
{
    return FPointDistanceXY(a.x, a.y, b.x, b.y);
}

namespace {
LONG ScaleEdge(LONG v, float f)
{
    const float p = static_cast<float>(v) * f;
    const float rounded = p > 0.0f ? p + 0.5f : p - 0.5f;
    // A scale read from a damaged record can carry an edge past the int range, or make it NaN:
    // the edge stops at the range's end (NaN at 0).
    constexpr float kTwoTo31 = 2147483648.0f;
    if (std::isnan(rounded)) return 0;
    if (rounded >= kTwoTo31) return std::numeric_limits<LONG>::max();
    if (rounded <= -kTwoTo31) return std::numeric_limits<LONG>::min();
    return static_cast<LONG>(rounded);
}
} // namespace

RECT ScaleRect(const RECT& r, float f)
{
    return {ScaleEdge(r.left, f), ScaleEdge(r.top, f), ScaleEdge(r.right, f), ScaleEdge(r.bottom, f)};
}

POINT ScalePoint(const POINT& p, int n)
{
    return {p.x * n, p.y * n};
}
