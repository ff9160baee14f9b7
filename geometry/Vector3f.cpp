/*
 * Compares, measures and archives vectors by x, y and z alone, leaving w out.
 */
#include "geometry/Vector3f.h"

#include "geometry/PointMath.h"
#include "platform/Archive.h"

#include <cmath>

bool CVector3f::Equals(const CVector3f& v) const
{
    // Each axis is tested separately and strictly, so a NaN coordinate makes the vectors unequal.
    return std::fabs(x - v.x) < 0.0001f && std::fabs(y - v.y) < 0.0001f && std::fabs(z - v.z) < 0.0001f;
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
