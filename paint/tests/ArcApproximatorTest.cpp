/*
 * Checks how circles and ellipses become curve chains, path nodes and polygons: segment counts,
 * points on the outline, bounds too thin to draw, and the centre node that a pie adds.
 */
#include "paint/ArcApproximator.h"

#include "geometry/BezierPath.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ArcApproximatorTest, FullCircleSegmentCounts)
{
    for (auto [radius, segments] : {std::pair{1, 16}, std::pair{10, 32}, std::pair{50, 128}, std::pair{100, 128}}) {
        CFPointArray chain;
        CArcApproximator().Build(radius, radius, 0.0f, 360.0f, chain);
        // A chain holds a start point and two points per segment, so radius 10 with 32 segments
        // gives 65 points. Segment ends sit at even indices, hence the step of 2 below.
        EXPECT_EQ((chain.GetSize() - 1) / 2, segments) << radius;
        // Every end point lies on the circle.
        for (int i = 0; i < chain.GetSize(); i += 2)
            ASSERT_NEAR(std::hypot(chain[i].x, chain[i].y), radius, 1e-3 * radius) << radius << " " << i;
    }
}

TEST(ArcApproximatorTest, EllipsePaths)
{
    CBezierPath none;
    BuildEllipsePath(RECT{0, 0, 1, 40}, 0, 1, 90, none);
    EXPECT_EQ(none.GetCount(), 0);
    CFPointArray polygon;
    BuildEllipsePolygon(RECT{0, 0, 40, 1}, polygon);
    EXPECT_EQ(polygon.GetSize(), 0);

    CBezierPath arc, pie;
    BuildEllipsePath(RECT{0, 0, 40, 20}, 0, 0, 90, arc);
    BuildEllipsePath(RECT{0, 0, 40, 20}, 0, 1, 90, pie);
    ASSERT_GE(arc.GetCount(), 2);
    EXPECT_EQ(pie.GetCount(), arc.GetCount() + 1);
    EXPECT_EQ(pie.GetNode(pie.GetCount() - 1).point, CFPoint(20, 10));  // the centre
    EXPECT_EQ(arc.GetNode(0).point, CFPoint(40, 10));                   // angle 0 at the right
    EXPECT_NEAR(arc.GetNode(arc.GetCount() - 1).point.y, 20.0f, 1e-4);  // 90 at the bottom

    // Whole only for exactly 0 and 360: 10 to 370 keeps its pie node.
    CBezierPath whole, shifted;
    BuildEllipsePath(RECT{0, 0, 40, 20}, 0, 1, 360, whole);
    BuildEllipsePath(RECT{0, 0, 40, 20}, 10, 1, 370, shifted);
    // Both sweep 360 degrees, so the one extra node is the pie's centre.
    EXPECT_EQ(shifted.GetCount(), whole.GetCount() + 1);

    BuildEllipsePolygon(RECT{10, 10, 50, 30}, polygon);
    ASSERT_GT(polygon.GetSize(), 16);
    for (int i = 0; i < polygon.GetSize(); ++i) {
        // Centre (30, 20) and half axes 20 and 10 map the ellipse back to a unit circle.
        const float x = (polygon[i].x - 30) / 20, y = (polygon[i].y - 20) / 10;
        ASSERT_NEAR(x * x + y * y, 1.0f, 0.02f) << i;
    }
}
