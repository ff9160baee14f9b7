#include "geometry/Vector3f.h"

#include "geometry/PointMath.h"
#include "platform/Archive.h"

#include <cmath>

bool CVector3f::Equals(const CVector3f& v) const
{
    return std::fabs(x - v.x) < 0.0001f && std::fabs(y - v.y) < 0.0001f && std::fabs(z - v.z) < 0.0001f;
}

void CVector3f::Normalize()
{
    const float s = x * x + y * y + z * z;
    if (s <= 1e-16f) return;
    const float inv = 1.0f / FloatSqrt(s);
    x *= inv;
    y *= inv;
    z *= inv;
}

float Dot3(const CVector3f& a, const CVector3f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

void Cross3(const CVector3f& a, const CVector3f& b, CVector3f& out)
{
    // Computed into temporaries first: out may alias a or b.
    const float cx = a.y * b.z - a.z * b.y;
    const float cy = a.z * b.x - a.x * b.z;
    const float cz = a.x * b.y - a.y * b.x;
    out.Set(cx, cy, cz);
}

float Distance3(const CVector3f& a, const CVector3f& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return FloatSqrt(dx * dx + dy * dy + dz * dz);
}

CArchive& operator<<(CArchive& ar, const CVector3f& v)
{
    return ar << v.x << v.y << v.z;
}

CArchive& operator>>(CArchive& ar, CVector3f& v)
{
    return ar >> v.x >> v.y >> v.z;
}
