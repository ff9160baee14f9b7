/*
 * Builds and applies the matrices of the 3D effects. Multiply puts the new factor on the right, so
 * with row vectors the transform already held acts first and the added one after it. Rotate is
 * made of three such products, and the two mapping methods read the result.
 */
#include "geometry/Transform3f.h"

#include "geometry/PointMath.h"

#include <cmath>

void CTransform3f::SetIdentity()
{
    // The diagonal elements are 0, 5, 10 and 15, the multiples of 5.
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void CTransform3f::Multiply(const CTransform3f& other)
{
    // The product is gathered apart from m, so other may be this very matrix.
    float r[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += m[i * 4 + k] * other.m[k * 4 + j];
            r[i * 4 + j] = s;
        }
    for (int i = 0; i < 16; ++i) m[i] = r[i];
}

void CTransform3f::Rotate(float ax, float ay, float az)
{
    // Each factor starts as the identity and gets four elements. With ax a quarter turn, (0, 1, 0)
    // maps to (0, 0, 1).
    CTransform3f rx, ry, rz;
    const float cx = std::cos(ax), sx = std::sin(ax);
    rx.m[5] = cx;
    rx.m[6] = sx;
    rx.m[9] = -sx;
    rx.m[10] = cx;
    const float cy = std::cos(ay), sy = std::sin(ay);
    ry.m[0] = cy;
    ry.m[2] = -sy;
    ry.m[8] = sy;
    ry.m[10] = cy;
    const float cz = std::cos(az), sz = std::sin(az);
    rz.m[0] = cz;
    rz.m[1] = sz;
    rz.m[4] = -sz;
    rz.m[5] = cz;
    Multiply(rx);
    Multiply(ry);
    Multiply(rz);
}

void CTransform3f::SetTranslation(const CVector3f& t)
{
    // Replaces the translation instead of adding to it; a Rotate called afterwards turns it too.
    m[12] = t.x;
    m[13] = t.y;
    m[14] = t.z;
}

void CTransform3f::MapPoint(const CVector3f& in, CVector3f& out) const
{
    // The results wait in locals, so in and out may be the same vector.
    const float x = m[0] * in.x + m[4] * in.y + m[8] * in.z + m[12];
    const float y = m[1] * in.x + m[5] * in.y + m[9] * in.z + m[13];
    const float z = m[2] * in.x + m[6] * in.y + m[10] * in.z + m[14];
    out.Set(x, y, z);
}

void CTransform3f::MapNormal(const CVector3f& in, CVector3f& out) const
{
    float x = m[0] * in.x + m[4] * in.y + m[8] * in.z;
    float y = m[1] * in.x + m[5] * in.y + m[9] * in.z;
    float z = m[2] * in.x + m[6] * in.y + m[10] * in.z;
    const float s = x * x + y * y + z * z;
    if (!(s < 1e-8f)) {
        const float inv = 1.0f / FloatSqrt(s);
        x *= inv;
        y *= inv;
        z *= inv;
    }
    out.Set(x, y, z);
}
