// The curve control's model: where points go in, what a pixel hits, the clamped drawn curve
// against the unclamped lookup, and the vertical-only drag.

#include "geometry/CurveEditModel.h"
#include "geometry/CurveModel.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The value range is set equal to the pixel rectangle, so a point's coordinates are also its pixel
// and the tests use one set of numbers for both. The rectangle's top becomes the smallest y, so y
// grows downwards in both.
CCurveEditModel Model(std::initializer_list<CFPoint> points, RECT rect = RECT{0, 0, 100, 100})
{
    CCurveEditModel m;
    const std::vector<CFPoint> p(points);
    m.SetPoints(p.data(), static_cast<int>(p.size()));
    m.SetRangeValues(static_cast<float>(rect.left), static_cast<float>(rect.right), static_cast<float>(rect.top),
                     static_cast<float>(rect.bottom));
    m.SetRect(rect);
    return m;
}

}  // namespace

// A pair of neighbours takes x above its left end, up to and including its right end. So x = 50
// belongs to the pair 0..50, and the new point gets index 1.
TEST(CurveEditModel, InsertsAfterTheLeftNeighbourAndNeverBeyondTheEnds)
{
    CCurveEditModel m = Model({{0, 0}, {50, 50}, {100, 100}});
    // At an existing point's x: after its left neighbour, before that point.
    EXPECT_EQ(m.InsertPoint(CFPoint(50, 10)), 1);
    ASSERT_EQ(m.GetPointCount(), 4);
    EXPECT_EQ(m.Points()[1], CFPoint(50, 10));
    EXPECT_EQ(m.Points()[2], CFPoint(50, 50));
    // 0 is the first point's own x and has nothing to its left, so it is refused like -5. A
    // refused insert must also leave the count at 4.
    for (float x : {-5.0f, 0.0f, 100.5f}) {
        EXPECT_EQ(m.InsertPoint(CFPoint(x, 0)), -1) << x;
        EXPECT_EQ(m.GetPointCount(), 4);
    }
    EXPECT_EQ(m.InsertPoint(CFPoint(100, 3)), 3) << "the last point's x is the last pair's right end";
}

TEST(CurveEditModel, APointsBoxComesBeforeTheCurveWhichReachesEightPixels)
{
    // Collinear points: the spline is the straight diagonal, y = 100 - x.
    const CCurveEditModel m = Model({{0, 100}, {50, 50}, {100, 0}});
    struct Case {
        POINT pixel;
        CurveHitKind kind;
        int index;
    };
    // The box of the point at 50 takes in pixel 46 but not 54. At x = 30 the curve is at y = 70,
    // so pixel y 77, 7 away, still hits and 78, 8 away, does not.
    for (const Case& c : {Case{{50, 50}, CurveHitKind::Point, 1}, Case{{46, 46}, CurveHitKind::Point, 1},
                          Case{{54, 50}, CurveHitKind::Curve, -1},  // the box's right edge is outside
                          Case{{50, 45}, CurveHitKind::Curve, -1},  // 5 above the point, on the curve
                          Case{{30, 77}, CurveHitKind::Curve, -1}, Case{{30, 78}, CurveHitKind::None, -1},
                          Case{{0, 100}, CurveHitKind::Point, 0}}) {
        const CurveHit hit = m.HitTest(c.pixel);
        EXPECT_EQ(hit.kind, c.kind) << c.pixel.x << "," << c.pixel.y;
        // The -1 in the other cases is only a filler and is not compared.
        if (c.kind == CurveHitKind::Point) EXPECT_EQ(hit.index, c.index);
        if (c.kind == CurveHitKind::Curve) {
            // A curve hit reports the curve's place in the pixel's column, not the pixel itself:
            // (30, 77) gives y near 70.
            EXPECT_EQ(hit.x, static_cast<float>(c.pixel.x));
            EXPECT_NEAR(hit.y, 100.0f - static_cast<float>(c.pixel.x), 0.5f);
        }
    }
}

TEST(CurveEditModel, TheDrawnCurveIsClampedWhileTheLookupIsNot)
{
    const CFPoint points[] = {{0, 0}, {10, 100}, {20, 0}, {100, 0}};
    CCurveEditModel edit = Model({{0, 0}, {10, 100}, {20, 0}, {100, 0}});
    CCurveModel lookup;
    lookup.SetRangeValues(0, 100, 0, 100);
    lookup.SetPoints(points, 4);
    float lo = 0, hi = 0;
    // The scan proves that these points really leave 0..100. Without that, the bounds checked on
    // the polyline below would hold even if nothing were clamped.
    for (float x = 0; x <= 100; x += 0.25f) {
        lo = std::min(lo, lookup.Evaluate(x));
        hi = std::max(hi, lookup.Evaluate(x));
    }
    ASSERT_TRUE(lo < 0 || hi > 100) << "the spline overshoots";
    const auto line = edit.BuildPolyline();
    ASSERT_GT(line->points.GetSize(), 4);
    for (const CFPoint& p : line->points) {
        EXPECT_GE(p.y, 0.0f);
        EXPECT_LE(p.y, 100.0f);
    }
    EXPECT_EQ(line->points[line->points.GetSize() - 1], CFPoint(100, 0));
}

TEST(CurveEditModel, MoveSelectedYClampsToTheRectangleAndKeepsX)
{
    CCurveEditModel m = Model({{10, 60}, {50, 60}, {90, 60}}, RECT{10, 20, 90, 110});
    m.MoveSelectedY(0);
    EXPECT_EQ(m.Points()[1].y, 60) << "nothing selected";
    m.SetSelected(1);
    // 500 stops at the bottom edge 110, -5 at the top edge 20, and 33.5 lies between them and is
    // taken unchanged.
    for (const auto& [to, expected] : {std::pair{500.0f, 110.0f}, std::pair{-5.0f, 20.0f}, std::pair{33.5f, 33.5f}}) {
        m.MoveSelectedY(to);
        EXPECT_EQ(m.Points()[1].y, expected);
        EXPECT_EQ(m.Points()[1].x, 50);
    }
    // The ends stay; an inner point goes and the next one takes its index.
    m.SetSelected(0);
    EXPECT_FALSE(m.DeleteSelected());
    m.SetSelected(1);
    EXPECT_TRUE(m.DeleteSelected());
    EXPECT_EQ(m.GetPointCount(), 2);
    EXPECT_FALSE(m.DeleteSelected()) << "index 1 is now the last point";
}
