/*
 * Builds, combines, applies and inverts affine transforms. Each setter starts from the identity
 * and discards what the matrix held, so a chain needs separate matrices joined with Multiply.
 */
#include "geometry/AffineMatrix.h"

#include "geometry/MatrixMath.h"

#include <cmath>

void CAffineMatrix::SetIdentity()
{
    for (int i = 0; i < 9; ++i) m[i] = (i % 4 == 0) ? 1.0f : 0.0f;
}

void CAffineMatrix::Multiply(const CAffineMatrix& other)
{
    // The product is collected apart because every row of m is read three times; this also allows
    // a matrix to be multiplied by itself.
    float r[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i * 3 + j] = m[i * 3] * other.m[j] + m[i * 3 + 1] * other.m[3 + j] + m[i * 3 + 2] * other.m[6 + j];
    for (int i = 0; i < 9; ++i) m[i] = r[i];
}

void CAffineMatrix::SetRotate(float degrees)
{
    const float r = static_cast<float>(static_cast<double>(degrees) * 0.017453292);
    const float c = static_cast<float>(std::cos(static_cast<double>(r)));
    const float s = static_cast<float>(std::sin(static_cast<double>(r)));
    SetIdentity();
    m[0] = c;
    m[1] = s;
    m[3] = -s;
    m[4] = c;
}

void CAffineMatrix::SetTranslate(const CFPoint& t)
{
    SetIdentity();
    m[6] = t.x;
    m[7] = t.y;
}

void CAffineMatrix::SetScale(const CFPoint& s)
{
    SetIdentity();
    m[0] = s.x;
    m[4] = s.y;
}

// The second shear works on the already shifted x: k = (2, 3) takes (1, 1) to (3, 1) and then to
// (3, 10).
void CAffineMatrix::SetShear(const CFPoint& k)
{
    SetIdentity();
    CAffineMatrix sx;
    sx.m[3] = k.x;
    Multiply(sx);
    CAffineMatrix sy;
    sy.m[1] = k.y;
    Multiply(sy);
}

void CAffineMatrix::MapPoint(const CFPoint& in, CFPoint& out) const
{
    // Both results are computed before out is written, so in and out may be the same point.
    const float x = m[0] * in.x + m[3] * in.y + m[6];
    const float y = m[1] * in.x + m[4] * in.y + m[7];
    out.Set(x, y);
}

CFPoint CAffineMatrix::MapPointValue(const CFPoint& in) const
{
    CFPoint out;
    MapPoint(in, out);
    return out;
}

POINT CAffineMatrix::MapIntPoint(const POINT& in) const
{
    return MapPointValue(CFPoint(in)).ToPoint();
}

int CAffineMatrix::Invert()
{
    for (int i : {0, 4})
        if (m[i] > -0.001f && m[i] < 0.001f) m[i] = m[i] < 0.0f ? -0.001f : 0.001f;
    double a[9], inv[9];
    for (int i = 0; i < 9; ++i) a[i] = m[i];
    // The inverse goes to a separate array, so a failure leaves m unoverwritten.
    if (!MatrixInverse(a, inv, 3)) return 0;
    for (int i = 0; i < 9; ++i) m[i] = static_cast<float>(inv[i]);
    return 1;
}
