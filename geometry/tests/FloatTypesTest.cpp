/*
 * Checks the numeric rules of the small geometry types: when normalizing does nothing, how close
 * vectors must be to count as equal, how floats become integers, which bytes a record holds, and
 * who owns copied arrays. The tests are independent and share no state. Many inputs sit on the
 * edge of a rule, so a changed comparison or rounding shows up here.
 */
#include "geometry/FPoint.h"
#include "geometry/FRect.h"
#include "geometry/GridPoints.h"
#include "geometry/MeshFace.h"
#include "geometry/PointMath.h"
#include "geometry/Vector3f.h"
#include "geometry/Vertex3D.h"
#include "geometry/tests/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <limits>

// A vector too short to divide by its length comes back unchanged instead of turning into NaN or a
// huge value.
TEST(FloatTypes, NormalizeLeavesTinyVectorsAlone)
{
    struct Case {
        CFPoint in, out;
    };
    const Case cases[] = {
        {{1e-9f, 0.0f}, {1e-9f, 0.0f}},
        {{0.0f, 0.0f}, {0.0f, 0.0f}},
        {{3.0f, 4.0f}, {0.6f, 0.8f}},
    };
    for (const Case& c : cases) {
        CFPoint p = c.in;
        p.Normalize();
        EXPECT_FLOAT_EQ(p.x, c.out.x);
        EXPECT_FLOAT_EQ(p.y, c.out.y);
    }
    // The length is taken over x, y and z, here 5. The fourth component neither counts towards it
    // nor gets scaled.
    CVector3f v(0.0f, 3.0f, 4.0f, 7.0f);
    v.Normalize();
    EXPECT_FLOAT_EQ(v.y, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
    EXPECT_EQ(v.w, 7.0f);
    CVector3f tiny(1e-9f, 0.0f, 0.0f);
    tiny.Normalize();
    EXPECT_EQ(tiny.x, 1e-9f);
}

// A difference of 0.0001 already counts as unequal, in either direction.
TEST(FloatTypes, VectorEqualityToleranceIsStrict)
{
    const CVector3f zero(0, 0, 0);
    EXPECT_TRUE(zero.Equals(CVector3f(0.00009f, 0, 0)));
    EXPECT_FALSE(zero.Equals(CVector3f(0.0001f, 0, 0)));
    EXPECT_FALSE(zero.Equals(CVector3f(0, 0, -0.0001f)));
}

TEST(FloatTypes, IntegerConversionsRound)
{
    const RECT r = ScaleRect({-3, 1, 5, 2}, 0.5f);
    EXPECT_EQ(r.left, -2);
    EXPECT_EQ(r.top, 1);
    EXPECT_EQ(r.right, 3);
    EXPECT_EQ(r.bottom, 1);
    // Scales from damaged records: edges past the int range stop at its ends, NaN gives 0.
    const RECT far = ScaleRect({-1000, 1000, 3, 0}, 1e30f);
    EXPECT_EQ(far.left, std::numeric_limits<LONG>::min());
    EXPECT_EQ(far.top, std::numeric_limits<LONG>::max());
    EXPECT_EQ(far.right, std::numeric_limits<LONG>::max());
    EXPECT_EQ(far.bottom, 0);
    EXPECT_EQ(ScaleRect({7, 7, 7, 7}, std::numeric_limits<float>::quiet_NaN()).left, 0);
    const POINT p = CFPoint(-1.7f, 2.7f).ToPoint();
    EXPECT_EQ(p.x, -1);
    EXPECT_EQ(p.y, 2);
    CFRect f;
    f.Set(-1.5f, 2.5f, 3.9f, -4.9f);
    RECT t;
    f.ToRect(t);
    EXPECT_EQ(t.left, -1);
    EXPECT_EQ(t.top, 2);
    EXPECT_EQ(t.right, 3);
    EXPECT_EQ(t.bottom, -4);
}

TEST(FloatTypes, RecordsAreFieldByField)
{
    // The vector takes 12 bytes, since its fourth component 9 is not written, and the point takes
    // 8.
    const auto bytes = StoreBytes([](CArchive& ar) { ar << CVector3f(1.0f, 2.0f, 3.0f, 9.0f) << CFPoint(4.0f, 5.0f); });
    ASSERT_EQ(bytes.size(), 12u + 8u);
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[3], 0x3F);  // 1.0f little-endian
    CVector3f v(0, 0, 0, 42.0f);
    CFPoint p;
    LoadBytes(bytes, [&](CArchive& ar) { ar >> v >> p; });
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 2.0f);
    EXPECT_EQ(v.z, 3.0f);
    EXPECT_EQ(v.w, 42.0f);  // the reader keeps the fourth word
    EXPECT_EQ(p, CFPoint(4.0f, 5.0f));
}

// Vertices 0, 1, 2 have edges (1, 0, 0) and (1, 1, 0) from the first corner, whose cross product
// points along +z. Reversing the order of the corners would flip the sign.
TEST(FloatTypes, FaceNormal)
{
    CVertex3D verts[4];
    verts[0].position.Set(0, 0, 0);
    verts[1].position.Set(1, 0, 0);
    verts[2].position.Set(1, 1, 0);
    verts[3].position.Set(2, 0, 0);
    struct Case {
        int a, b, c;
        CVector3f normal;
    };
    const Case cases[] = {
        {0, 1, 2, {0, 0, 1}},
        {0, 1, 3, {0, 0, 0}},  // collinear: a zero normal, left unnormalised
    };
    for (const Case& c : cases) {
        CMeshFace face;
        face.SetTriangle(c.a, c.b, c.c);
        face.ComputeNormal(verts);
        EXPECT_TRUE(face.normal.Equals(c.normal)) << face.normal.x << " " << face.normal.y << " " << face.normal.z;
        CMeshFace copy = face;  // owns its own block
        // Sharing the block would let a change to one face show in the other.
        EXPECT_NE(copy.indices, face.indices);
        EXPECT_EQ(copy.indices[2], c.c);
    }
}

TEST(FloatTypes, RectAndGrid)
{
    CFRect r;
    r.Set(1, 2, 3, 4);
    EXPECT_EQ(r.left, 1.0f);
    EXPECT_EQ(r.right, 3.0f);
    EXPECT_EQ(r.top, 2.0f);
    EXPECT_EQ(r.bottom, 4.0f);
    // All four corners are tried because the edges belong to the rectangle. Top is the smaller y.
    for (const CFPoint& p : {CFPoint(1, 2), CFPoint(3, 4), CFPoint(1, 4), CFPoint(3, 2), CFPoint(2, 3)})
        EXPECT_TRUE(r.Contains(p.x, p.y));
    EXPECT_FALSE(r.Contains(0.999f, 3));
    EXPECT_FALSE(r.ContainsInt(4, 3));

    const CFPoint pts[] = {{5, -1}, {2, 7}, {-3, 0}};
    CFRect b;
    GetPointsBoundRect(b, pts, 3);
    EXPECT_EQ(b.left, -3.0f);
    EXPECT_EQ(b.right, 5.0f);
    EXPECT_EQ(b.top, -1.0f);
    EXPECT_EQ(b.bottom, 7.0f);

    CGridPoints g;
    g.SetPoints(pts, 3, 1);
    std::unique_ptr<CFPoint[]> copy;
    int cols = 0, rows = 0;
    EXPECT_EQ(g.GetPoints(copy, cols, rows), 3);
    EXPECT_EQ(cols, 3);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(copy[2], CFPoint(-3, 0));
    CGridPoints g2 = g;
    // Emptying the source must leave the earlier copy g2 with its own points.
    g.SetPoints(nullptr, 0, 0);
    EXPECT_EQ(g2.points[1], CFPoint(2, 7));
}
