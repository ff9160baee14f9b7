/*
 * Blends two mesh vertices linearly, field by field.
 */
#include "geometry/Vertex3D.h"

namespace {
void LerpVector(const CVector3f& a, const CVector3f& b, CVector3f& out, float t)
{
    const float s = 1.0f - t;
    // All three sums are computed before Set stores them, so out may be a or b.
    out.Set(s * a.x + t * b.x, s * a.y + t * b.y, s * a.z + t * b.z);
}
} // namespace

void LerpVertex(const CVertex3D& a, const CVertex3D& b, CVertex3D& out, float t)
{
    const float s = 1.0f - t;
    LerpVector(a.position, b.position, out.position, t);
    LerpVector(a.normal, b.normal, out.normal, t);
    out.uv.Set(s * a.uv.x + t * b.uv.x, s * a.uv.y + t * b.uv.y);
}
