/*
 * Pins down the segment, triangle, closest-point and Bezier helpers, the two point mappers and the
 * cursor choice with inputs small enough to work out by hand. Several tests feed one table to
 * sibling functions, so their differing treatment of ends, edges and parallel input shows side by
 * side. Results written through an output argument are compared along with the return value,
 * because some calls write a point even when they report no hit. Exact comparison is used where a
 * result must be a given input or an exact float; computed values get a tolerance.
 */
#include "geometry/GeometryRoutines.h"
#include "geometry/PointMath.h"
#include "geometry/QuadMapper.h"
#include "geometry/SizingCursor.h"
#include "geometry/TaperMapper.h"

#include <gtest/gtest.h>

namespace {
// The tolerance is absolute and applies to x and y separately. A failure is reported at these
// lines, not the caller's, so a loop needs SCOPED_TRACE to tell which case broke.
void ExpectNear(const CFPoint& p, float x, float y, float tol = 1e-4f)
{
    EXPECT_NEAR(p.x, x, tol);
    EXPECT_NEAR(p.y, y, tol);
}
} // namespace

TEST(GeometryRoutines, SegmentIntersections)
{
    struct Case {
        const char* name;
        CFPoint p0, p1, q0, q1;
        // Expected return values of IntersectSegmentsStrict and IntersectSegmentsPoint.
        int strict, point;
        CFPoint at;  // crossing point written by IntersectSegmentsPoint
    };
    // A value that no case can produce as a crossing. The parallel case uses it to prove that out
    // is left alone, while "beyond p" returns 0 and still writes (3, 0), the crossing of the
    // extended lines.
    const CFPoint untouched(-99, -99);
    const Case cases[] = {
        {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, 1, 1, {1, 1}},
        {"at an end of q", {0, 0}, {2, 0}, {1, -1}, {1, 0}, 0, 0, {1, 0}},
        {"at an end of p", {0, 0}, {1, 0}, {1, -1}, {1, 1}, 0, 0, {1, 0}},
        {"beyond p", {0, 0}, {1, 0}, {3, -1}, {3, 1}, 0, 0, {3, 0}},
        {"parallel", {0, 0}, {1, 0}, {0, 1}, {1, 1}, 0, 0, untouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CFPoint q[2] = {c.q0, c.q1};
        CFPoint out = untouched;
        EXPECT_EQ(IntersectSegmentsStrict(c.p0.x, c.p0.y, c.p1.x, c.p1.y, q, out), c.strict);
        if (c.strict) {
            EXPECT_EQ(out, c.at);
        }
        // Reset, so that a point left by the strict call cannot pass for one written by the next
        // call.
        out = untouched;
        EXPECT_EQ(IntersectSegmentsPoint(c.p0, c.p1, c.q0, c.q1, out), c.point);
        ExpectNear(out, c.at.x, c.at.y);
    }

    float t = -1, u = -1;
    // Touching ends count here, unlike in the two functions above: the segments meet at the end of
    // the first (t = 1) and the start of the second (u = 0).
    EXPECT_EQ(IntersectSegments({0, 0}, {1, 0}, {1, 0}, {1, 1}, t, u), 1);
    EXPECT_EQ(t, 1.0f);
    EXPECT_EQ(u, 0.0f);
    EXPECT_EQ(IntersectSegments({0, 0}, {2, 2}, {0, 2}, {2, 0}, t, u), 1);
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_EQ(IntersectSegments({0, 0}, {1, 0}, {2, -1}, {2, 1}, t, u), 0);  // boxes apart

    CFPoint out;
    // Parallel lines return 0 but still write a point: x = (0 + 1 + 0 + 3) / 4 = 1 and y = (0 + 0
    // + 2 + 2) / 4 = 1.
    EXPECT_EQ(IntersectLines({0, 0}, {1, 0}, {0, 2}, {3, 2}, out), 0);
    ExpectNear(out, 1.0f, 1.0f);  // centroid of the four points
    // The lines are unbounded: x = 5 lies far outside the first pair's 0 to 1 and still counts as
    // a crossing.
    EXPECT_EQ(IntersectLines({0, 0}, {1, 0}, {5, -1}, {5, 3}, out), 1);
    ExpectNear(out, 5, 0);
}

TEST(GeometryRoutines, Predicates)
{
    // The argument order matters. A first segment lying inside the second gives -1, the same
    // answer as segments that are apart or on different lines; swapping the two gives 1.
    EXPECT_EQ(CollinearOverlap({1, 0}, {2, 0}, {0, 0}, {3, 0}), -1);
    EXPECT_EQ(CollinearOverlap({0, 0}, {3, 0}, {1, 0}, {2, 0}), 1);
    EXPECT_EQ(CollinearOverlap({0, 0}, {2, 0}, {1, 0}, {3, 0}), 1);
    EXPECT_EQ(CollinearOverlap({0, 0}, {1, 0}, {2, 0}, {3, 0}), -1);
    EXPECT_EQ(CollinearOverlap({0, 1}, {2, 1}, {1, 0}, {3, 0}), -1);

    EXPECT_TRUE(IsPointBetween({1, 0}, {0, 0}, {2, 0}));
    // An end of the segment does not count as between.
    EXPECT_FALSE(IsPointBetween({0, 0}, {0, 0}, {2, 0}));
    EXPECT_FALSE(IsPointBetween({3, 0}, {0, 0}, {2, 0}));
    // Going straight on has a cross product of 0 and counts as non-positive; the next case has 1 *
    // 1 - 0 * 0 = 1 and does not.
    EXPECT_TRUE(IsNonPositiveTurn({0, 0}, {1, 0}, {2, 0}));
    EXPECT_FALSE(IsNonPositiveTurn({0, 0}, {1, 0}, {1, 1}));

    struct Case {
        CFPoint p;
        bool inside;
    };
    // (2, 0) lies on a leg, (2, 2) on the slanted side x + y = 4 and (0, 0) on a corner, so the
    // boundary counts as outside.
    const Case cases[] = {{{1, 1}, true}, {{2, 0}, false}, {{2, 2}, false}, {{0, 0}, false}, {{5, 5}, false}};
    // The same triangle in both winding orders; the answer must not depend on the order.
    const CFPoint cw[3] = {{0, 0}, {4, 0}, {0, 4}}, ccw[3] = {{0, 0}, {0, 4}, {4, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(PointInTriangle(cw, c.p.x, c.p.y), c.inside);
        EXPECT_EQ(PointInTriangle(ccw, c.p.x, c.p.y), c.inside);
        // The tested point is the last argument.
        EXPECT_EQ(IsPointInTriangle(cw[0], cw[1], cw[2], c.p), c.inside ? 1 : 0);
        EXPECT_EQ(IsPointInTriangle(ccw[0], ccw[1], ccw[2], c.p), c.inside ? 1 : 0);
    }
    EXPECT_EQ(IsPointInTriangle({1, 1}, {4, 0}, {0, 4}, {0, 0}), 0);  // the point passed first is a corner
}

TEST(GeometryRoutines, ClosestPoints)
{
    CFPoint out;
    // Both ends coincide, so there is no direction to project on and the distance is to that
    // single point: sqrt(9 + 16) = 5.
    EXPECT_FLOAT_EQ(ClosestPointOnSegment({3, 4}, {0, 0}, {0, 0}, out), 5.0f);
    EXPECT_EQ(out, CFPoint(0, 0));
    // The foot of the perpendicular is at x = 5, past the end, so the result is held at (4, 0)
    // with distance sqrt(1 + 9). ProjectPointOnLine below does not hold it and gives (5, 0) with
    // distance 3.
    EXPECT_FLOAT_EQ(ClosestPointOnSegment({5, 3}, {0, 0}, {4, 0}, out), 3.1622777f);
    EXPECT_EQ(out, CFPoint(4, 0));
    EXPECT_FLOAT_EQ(ProjectPointOnLine({5, 3}, {0, 0}, {4, 0}, out), 3.0f);
    EXPECT_EQ(out, CFPoint(5, 0));

    const CFPoint arc[3] = {{0, 0}, {10, 10}, {20, 0}};
    EXPECT_FLOAT_EQ(ClosestPointOnQuadBezier({-5, -1}, arc, out), FPointDistanceXY(-5, -1, 0, 0));
    EXPECT_EQ(out, arc[0]);
    // Above the apex (10, 5) of the curve.
    const float d = ClosestPointOnQuadBezier({10, 20}, arc, out);
    // The wide tolerance accepts a result close to the apex instead of demanding the exact
    // minimum.
    ExpectNear(out, 10, 5, 0.3f);
    EXPECT_NEAR(d, 15.0f, 0.3f);
    // A straight quadratic is the segment b0-b2.
    const CFPoint line[3] = {{0, 0}, {5, 0}, {10, 0}};
    EXPECT_FLOAT_EQ(ClosestPointOnQuadBezier({4, 3}, line, out), 3.0f);
    EXPECT_EQ(out, CFPoint(4, 0));

    // f(t) = t - 0.3 in Bernstein form.
    const CFPoint ctrl[4] = {{0, -0.3f}, {1 / 3.0f, 1 / 3.0f - 0.3f}, {2 / 3.0f, 2 / 3.0f - 0.3f}, {1, 0.7f}};
    EXPECT_NEAR(FindBezierRoot(ctrl, 0, 1), 0.3f, 0.01f);
    // The ordinates are 1, 2, 2, 1. A Bezier curve stays within the range of its control values,
    // so this one cannot reach 0, and -1 reports that no root exists.
    const CFPoint none[4] = {{0, 1}, {1 / 3.0f, 2}, {2 / 3.0f, 2}, {1, 1}};
    EXPECT_EQ(FindBezierRoot(none, 0, 1), -1.0f);

    const CFPoint bez[4] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    CFPoint left[4], right[4];
    SplitBezierLeft(bez, left, 0.5f);
    SplitBezierRight(bez, right, 0.5f);
    EXPECT_EQ(left[0], bez[0]);
    // At t = 0.5 the curve point is (b0 + 3 b1 + 3 b2 + b3) / 8: x = (30 + 10) / 8 = 5, y = (30 +
    // 30) / 8 = 7.5. Both halves must hold exactly this point, or the joined curve would have a
    // gap.
    EXPECT_EQ(left[3], CFPoint(5, 7.5f));
    EXPECT_EQ(right[0], left[3]);
    EXPECT_EQ(right[3], bez[3]);
}

TEST(GeometryRoutines, Mappers)
{
    CTaperMapper taper;
    // In the three points below, the left edge of the 100-unit box moves sideways by y - 50 while
    // y stays: -50 at the top, 0 halfway down, 50 at the bottom.
    taper.Init(0.5f, 0, RECT{0, 0, 100, 100});
    CFPoint out;
    taper.Map(out, {0, 0});
    EXPECT_EQ(out, CFPoint(-50, 0));
    taper.Map(out, {0, 100});
    EXPECT_EQ(out, CFPoint(50, 100));
    taper.Map(out, {0, 50});
    EXPECT_EQ(out, CFPoint(0, 50));

    // A parallelogram: bilinear interpolation of its corners.
    const CFPoint c[4] = {{10, 10}, {30, 50}, {90, 50}, {70, 10}};
    CQuadMapper quad;
    quad.Init(RECT{0, 0, 10, 20}, c);
    for (CFPoint p : {CFPoint(0, 0), CFPoint(10, 20), CFPoint(2.5f, 5), CFPoint(7, 13)}) {
        // The corners run c[0] at (u, v) = (0, 0), c[1] at (0, 1), c[2] at (1, 1), c[3] at (1, 0).
        // For (2.5, 5), u = v = 0.25 and the expected point is (30, 20).
        const float u = p.x / 10, v = p.y / 20;
        const CFPoint expect =
            c[0] * ((1 - u) * (1 - v)) + c[3] * (u * (1 - v)) + c[1] * ((1 - u) * v) + c[2] * (u * v);
        quad.Map(out, p);
        ExpectNear(out, expect.x, expect.y, 1e-3f);
    }
}

TEST(GeometryRoutines, SizingCursorForAngle)
{
    struct Case {
        float degrees;
        UINT cursor;
    };
    // Sectors are 45 degrees wide, centred on multiples of 45, and include their lower limit: 22.4
    // is still horizontal, 22.5 is diagonal, and 337.5 (the same as -22.5) is horizontal again.
    // Opposite directions share a cursor, and angles outside 0 to 360 wrap.
    const Case cases[] = {
        {0, IDC_SIZEWE},    {30, IDC_SIZENESW},  {90, IDC_SIZENS},   {135, IDC_SIZENWSE},
        {-45, IDC_SIZENWSE}, {315, IDC_SIZENWSE}, {180, IDC_SIZEWE},  {337.5f, IDC_SIZEWE},
        {720, IDC_SIZEWE},  {-90, IDC_SIZENS},   {22.4f, IDC_SIZEWE}, {22.5f, IDC_SIZENESW},
    };
    for (const Case& c : cases) EXPECT_EQ(GetSizingCursorForAngle(c.degrees), c.cursor) << c.degrees;
}
