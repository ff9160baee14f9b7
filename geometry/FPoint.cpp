/*
 * Implements length, normalising, conversion to whole coordinates and archiving for the float
 * point.
 */
#include "geometry/FPoint.h"

#include "geometry/PointMath.h"
#include "platform/Archive.h"

float CFPoint::Length() const
{
    return FloatSqrt(x * x + y * y);
}

void CFPoint::Normalize()
{
    // For (3, 4) s is 25 and inv 0.2, giving (0.6, 0.8).
    const float s = x * x + y * y;
    if (s <= 1e-16f) return;
    const float inv = 1.0f / FloatSqrt(s);
    x *= inv;
    y *= inv;
}

void CFPoint::ToPoint(POINT& out) const
{
    out.x = static_cast<LONG>(x);
    out.y = static_cast<LONG>(y);
}

CArchive& operator<<(CArchive& ar, const CFPoint& p)
{
    return ar << p.x << p.y;
}

CArchive& operator>>(CArchive& ar, CFPoint& p)
{
    return ar >> p.x >> p.y;
}
