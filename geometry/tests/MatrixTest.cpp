/*
 * Checks the 2D and 3D transforms by mapping known points and comparing them with results worked
 * out by hand. The matrix tests fix the order of products, the truncation of integer points and
 * what inversion does with a singular matrix. The object transform tests place points by position,
 * anchor, angle and scale, store and reload the transform, then edit it as a mouse drag would. The
 * scaling drags work from box corners taken beforehand, so Corners has to run before ScaleByHandle
 * changes the transform.
 */
#include "geometry/AffineMatrix.h"
#include "geometry/MatrixMath.h"
#include "geometry/ObjectTransform.h"
#include "geometry/Transform3f.h"
#include "geometry/tests/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {
void ExpectNear(const CFPoint& p, float x, float y, float tol = 1e-4f)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}

// The full-matrix images of the local bounds' corners and the rotation handle.
void Corners(const CObjectTransform& t, float w, float h, CFPoint out[5])
{
    CAffineMatrix m;
    t.GetMatrix(m);
    const CFPoint local[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    for (int i = 0; i < 4; ++i) out[i] = m.MapPointValue(local[i]);
    // The handle sits halfway along the side x = w, between corners 1 and 2.
    out[4] = (out[1] + out[2]) * 0.5f;
}
} // namespace

TEST(Matrix, MappingAndProducts)
{
    CAffineMatrix r;
    r.SetRotate(90);
    ExpectNear(r.MapPointValue({1, 0}), 0, 1, 1e-6f);
    ExpectNear(r.MapPointValue({0, 1}), -1, 0, 1e-6f);

    CAffineMatrix t, s;
    t.SetTranslate({5, 0});
    s.SetScale({2, 2});
    // a.Multiply(b) applies a first. Here (1, 1) moves to (6, 1) and then doubles to (12, 2); with
    // the operands swapped it doubles to (2, 2) and then moves to (7, 2).
    CAffineMatrix ts = t;
    ts.Multiply(s);
    EXPECT_EQ(ts.MapPointValue({1, 1}), CFPoint(12, 2));
    CAffineMatrix st = s;
    st.Multiply(t);
    EXPECT_EQ(st.MapPointValue({1, 1}), CFPoint(7, 2));

    CAffineMatrix shear;
    shear.SetShear({0.5f, 2.0f});
    EXPECT_EQ(shear.MapPointValue({2, 4}), CFPoint(4, 12));  // x' = 2 + 0.5*4, y' = 2*x' + 4
    EXPECT_EQ(st.MapIntPoint(POINT{-1, 1}).x, 3);
    CAffineMatrix neg;
    neg.SetScale({0.5f, 0.5f});
    EXPECT_EQ(neg.MapIntPoint(POINT{-3, 3}).x, -1);  // -1.5 truncates toward zero

    CTransform3f m3;
    // Angles are in radians here, while CAffineMatrix::SetRotate takes degrees. (1, 0, 0) turns to
    // (0, 1, 0), and the translation brings it to (1, 3, 3).
    m3.Rotate(0, 0, static_cast<float>(M_PI / 2));
    m3.SetTranslation(CVector3f(1, 2, 3));
    CVector3f out;
    m3.MapPoint(CVector3f(1, 0, 0), out);
    EXPECT_TRUE(out.Equals(CVector3f(1, 3, 3)));
    // A normal ignores the translation and comes back with length 1: (0, 5, 0) turns to (-5, 0, 0)
    // and shrinks to (-1, 0, 0).
    m3.MapNormal(CVector3f(0, 5, 0), out);
    EXPECT_TRUE(out.Equals(CVector3f(-1, 0, 0)));
    m3.MapNormal(CVector3f(0, 1e-5f, 0), out);
    EXPECT_NEAR(out.x, -1e-5f, 1e-9f);  // too short to normalise
}

TEST(Matrix, Inversion)
{
    CAffineMatrix d;
    // A zero on the diagonal is pushed out to 0.001 before inverting, so the call succeeds and
    // yields 1 / 0.001f, which is 999.99994 in float.
    d.m[0] = 0;
    ASSERT_EQ(d.Invert(), 1);
    EXPECT_EQ(d.m[0], 999.99994f);
    EXPECT_EQ(d.m[4], 1.0f);
    EXPECT_EQ(d.m[8], 1.0f);

    CAffineMatrix sing;
    // The first two rows become equal, so the determinant is 0 although no diagonal element is. A
    // failed Invert must leave the matrix as it was.
    sing.m[1] = sing.m[3] = 1;
    const CAffineMatrix before = sing;
    EXPECT_EQ(sing.Invert(), 0);
    EXPECT_EQ(std::memcmp(sing.m, before.m, sizeof sing.m), 0);

    // The exact determinant is -3e-7 - 3e-6 - 2.7e-6 = -6e-6, yet the result must be exactly 0:
    // values this small are cut off.
    const double small[9] = {1e-7, -5e-7, 9e-7, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(MatrixDeterminant(small, 3), 0.0);
    const double m[9] = {2, 0, 1, 1, 3, 2, 1, 1, 2};
    EXPECT_NEAR(MatrixDeterminant(m, 3), 6.0, 1e-12);
    double inv[9];
    ASSERT_EQ(MatrixInverse(m, inv, 3), 1);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0;
            for (int k = 0; k < 3; ++k) s += m[i * 3 + k] * inv[k * 3 + j];
            EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-12);
        }
    // 1*4 - 2*2 = 0. Unlike CAffineMatrix::Invert, a failed MatrixInverse does write its result:
    // the nines must turn into zeros.
    const double zero[4] = {1, 2, 2, 4};
    double out[4] = {9, 9, 9, 9};
    EXPECT_EQ(MatrixInverse(zero, out, 2), 0);
    for (double v : out) EXPECT_EQ(v, 0.0);
}

TEST(ObjectTransform, PlacementAndRecord)
{
    CObjectTransform t;
    t.position = {100, 50};
    t.anchor = {10, 0};
    t.angle = 90;
    t.scale = {2, 2};
    // Scaling comes first, then rotation about the anchor, which is measured in scaled units, then
    // the position. (5, 0) scales onto the anchor (10, 0) and stays there, giving (110, 50). (5,
    // 1) scales to (10, 2), 2 below the anchor, and turns to 2 left of it, giving (108, 50).
    ExpectNear(t.MapFPoint({5, 0}, false), 110, 50);
    ExpectNear(t.MapFPoint({5, 1}, false), 108, 50);
    // The inverse goes through the matrix whose near-zero diagonal (cos 90) is pushed out to
    // 0.001, so it is close, not exact.
    ExpectNear(t.MapFPoint({108, 50}, true), 5, 1, 5e-3f);

    CObjectTransform a, b, mid;
    a.angle = 0;
    b.angle = 90;
    a.position = b.position = {0.1f, 0.7f};
    mid.Interpolate(a, b, 0.5f);
    EXPECT_EQ(mid.angle, 45.0f);
    // Equal end values must come back bit for bit at any s. A formula such as a*(1-s) + b*s may
    // round 0.1f to a neighbouring float.
    for (float s : {0.0f, 0.3f, 1.0f}) {
        mid.Interpolate(a, b, s);
        EXPECT_EQ(mid.position, CFPoint(0.1f, 0.7f));
    }

    t.extra1 = {1.5f, -2.25f};
    // These values show lost bits: the next float after 1, a negative zero and a tiny number.
    // Since -0.0f == 0.0f, the checks below compare bytes.
    t.extra2 = {std::nextafter(1.0f, 2.0f), -0.0f};
    t.anchor = {0.1f, 1e-30f};
    const auto bytes = StoreBytes([&](CArchive& ar) { t.Serialize(ar); });
    // Five points of two floats and one angle make 11 floats, or 44 bytes.
    ASSERT_EQ(bytes.size(), 44u);
    CObjectTransform back;
    LoadBytes(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(std::memcmp(&back.position, &t.position, sizeof(CFPoint)), 0);
    EXPECT_EQ(std::memcmp(&back.extra1, &t.extra1, sizeof(CFPoint)), 0);
    EXPECT_EQ(std::memcmp(&back.extra2, &t.extra2, sizeof(CFPoint)), 0);
    EXPECT_EQ(std::memcmp(&back.anchor, &t.anchor, sizeof(CFPoint)), 0);
    EXPECT_TRUE(back.Equals(t));
    // Field order: position, extra2, extra1, scale, angle, anchor.
    float f;
    // Position and extra2 take 8 bytes each, so extra1 starts at 16; scale follows at 24 and the
    // angle at 32.
    std::memcpy(&f, bytes.data() + 16, 4);
    EXPECT_EQ(f, 1.5f);
    std::memcpy(&f, bytes.data() + 32, 4);
    EXPECT_EQ(f, 90.0f);
}

TEST(ObjectTransform, DragEdits)
{
    CObjectTransform t;
    t.position = {100, 50};
    t.angle = 30;
    t.scale = {2, 1.5f};
    t.anchor = {5, 5};

    // Handle 6 changes only the x factor and keeps the opposite corner 3 in place.
    CFPoint c[5];
    Corners(t, 10, 20, c);
    const CFPoint fixed = c[3];
    CObjectTransform h6 = t;
    h6.ScaleByHandle(c, 6, POINT{0, 0}, POINT{140, 90});
    EXPECT_EQ(h6.scale.y, 1.5f);
    EXPECT_NE(h6.scale.x, 2.0f);
    CFPoint after[5];
    Corners(h6, 10, 20, after);
    ExpectNear(after[3], fixed.x, fixed.y, 1e-3f);

    // Dragging corner 2 onto corner 0 gives factors of exactly 0.
    CObjectTransform z;
    z.position = {100, 50};
    Corners(z, 10, 20, c);
    // The box spans (100, 50) to (110, 70), so the drag starts on corner 2 and ends on corner 0.
    z.ScaleByHandle(c, 2, POINT{110, 70}, POINT{100, 50});
    EXPECT_EQ(z.scale.x, 0.0f);
    EXPECT_EQ(z.scale.y, 0.0f);

    // Bounds without width leave the transform unchanged, with no NaN stored.
    CObjectTransform flat = t;
    Corners(flat, 0, 20, c);
    flat.ScaleByHandle(c, 2, POINT{0, 0}, POINT{300, 300});
    EXPECT_TRUE(flat.Equals(t));

    // Rotation about the position; a point on the position leaves the angle as it was.
    CObjectTransform r;
    r.position = {10, 10};
    r.RotateByDrag(POINT{20, 10}, POINT{10, 20});
    EXPECT_NEAR(r.angle, 90.0f, 1e-3f);
    for (POINT from : {POINT{10, 10}, POINT{20, 10}}) {
        CObjectTransform g;
        g.position = {10, 10};
        g.angle = 12;
        // One pass starts the drag on the position, the other ends it there; either way one of the
        // two directions has no length and so no angle.
        g.RotateByDrag(from, from.x == 10 ? POINT{30, 30} : POINT{10, 10});
        EXPECT_EQ(g.angle, 12.0f);
    }

    // Moving the anchor leaves the object where it is on the canvas.
    CObjectTransform an = t;
    const CFPoint before = an.MapFPoint({3, 4}, false);
    // With a rotation of 30 degrees a new anchor alone would shift the picture, so the position
    // has to change along with it.
    an.MoveAnchor(POINT{0, 0}, POINT{7, -3});
    ExpectNear(an.MapFPoint({3, 4}, false), before.x, before.y, 1e-3f);
    EXPECT_FALSE(an.anchor.Equals(t.anchor));

    CObjectTransform mv;
    mv.Move(POINT{3, 4}, POINT{10, -2});
    EXPECT_EQ(mv.position, CFPoint(7, -6));
}
