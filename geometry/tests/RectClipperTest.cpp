/*
 * Checks clipping of polygons and triangles against an upright rectangle. The table test sends one
 * triangle down two paths: straight through CRectClipper, whose single output polygon is
 * inspected, and through ClipTriangleToRect, whose list of triangles is judged by count, area and
 * position. The other tests compare the two windings, with the 2D and 3D entry points side by
 * side, and overfill the output buffer. Rectangles are passed as left, right, top, bottom, so the
 * two x values come first.
 */
#include "geometry/RectClipper.h"

#include "geometry/MeshVertex2D.h"
#include "geometry/Vertex3D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace {

CMeshVertex2D V(float x, float y)
{
    CMeshVertex2D v;
    v.position = {x, y};
    return v;
}

// Adds up half the absolute cross product of each triangle. Taking the absolute value per triangle
// keeps pieces of opposite winding from cancelling out, but overlapping pieces count twice.
double Area(const CPolygonNodeList& triangles)
{
    double sum = 0;
    for (const auto& t : triangles) {
        const auto& p = t->points;
        sum += std::fabs((static_cast<double>(p[1].x) - p[0].x) * (static_cast<double>(p[2].y) - p[0].y) -
                         (static_cast<double>(p[1].y) - p[0].y) * (static_cast<double>(p[2].x) - p[0].x)) / 2;
    }
    return sum;
}

bool InRect(const CFPoint& p, const float r[4])
{
    return p.x >= r[0] && p.x <= r[1] && p.y >= r[2] && p.y <= r[3];
}

} // namespace

TEST(RectClipper, ClipsTrianglesToTheRectangle)
{
    // Corners given as (p0, p1, p2) with a positive shoelace sum, the winding the callers pass.
    struct Case {
        const char* name;
        CFPoint p0, p1, p2;
        float rect[4]; // left, right, top, bottom
        int clippedPoints;
        size_t triangles;
        double area;
    };
    // Expected areas follow from the cut. In the third case the side x = 8 takes a corner with
    // legs of 2 off an area of 50, leaving 48. In the fifth the slanted edge meets x = 0 at y =
    // 11.667, leaving 10 * 6.667 / 2 = 33.33.
    const std::vector<Case> cases = {
        {"wholly inside", {0, 0}, {10, 0}, {0, 10}, {-5, 20, -5, 20}, 3, 1, 50},
        {"wholly outside", {30, 30}, {40, 30}, {30, 40}, {-5, 20, -5, 20}, 0, 0, 0},
        {"one corner beyond the right side", {0, 0}, {10, 0}, {0, 10}, {-5, 8, -5, 20}, 4, 2, 48},
        {"corners on the sides", {0, 0}, {10, 0}, {0, 10}, {0, 20, 0, 10}, 3, 1, 50},
        // The corner comes back a second time as the crossing towards its outside neighbour;
        // the extra triangle has no area.
        {"corner on a side, neighbour outside", {0, 5}, {10, 5}, {-5, 15}, {0, 20, 0, 20}, 4, 2, 100.0 / 3},
        {"covering the rectangle", {-50, -10}, {60, -10}, {-50, 100}, {0, 10, 0, 10}, 4, 2, 100},
    };
    for (const Case& c : cases) {
        // CRectClipper gets the corners in reverse order here, while ClipTriangleToRect below
        // takes them as p0, p1, p2.
        const CFPoint swapped[3] = {c.p0, c.p2, c.p1};
        const CPolygonNode input(swapped, 3);
        CPolygonNode output;
        CRectClipper clipper(&input, &output);
        clipper.SetRect(c.rect[0], c.rect[1], c.rect[2], c.rect[3]);
        ASSERT_EQ(clipper.Run(), c.clippedPoints) << c.name;
        if (c.clippedPoints > 0) {
            EXPECT_EQ(output.GetCount(), c.clippedPoints) << c.name;
        }
        for (const CFPoint& p : output.points)
            EXPECT_TRUE(InRect(p, c.rect)) << c.name;
        if (std::string(c.name) == "wholly inside") {
            EXPECT_EQ(output.points, std::vector<CFPoint>(swapped, swapped + 3));
        }
        if (std::string(c.name) == "covering the rectangle") {
            for (const CFPoint corner : {CFPoint{0, 0}, CFPoint{10, 0}, CFPoint{10, 10}, CFPoint{0, 10}})
                EXPECT_EQ(std::count(output.points.begin(), output.points.end(), corner), 1) << corner.x << "," << corner.y;
        }

        CPolygonNodeList out;
        ClipTriangleToRect(V(c.p0.x, c.p0.y), V(c.p1.x, c.p1.y), V(c.p2.x, c.p2.y), c.rect, out);
        EXPECT_EQ(out.size(), c.triangles) << c.name;
        EXPECT_NEAR(Area(out), c.area, 1e-3) << c.name;
        for (const auto& t : out) {
            ASSERT_EQ(t->GetCount(), 3);
            for (const CFPoint& p : t->points)
                EXPECT_TRUE(InRect(p, c.rect)) << c.name;
        }
    }
}

TEST(RectClipper, BothWindingsCoverTheSameArea)
{
    const float rect[4] = {-10, 10, -8, 8};
    const CFPoint p0{-15, -2}, p1{12, -12}, p2{4, 14};
    const std::vector<std::array<CFPoint, 3>> windings = {{p0, p1, p2}, {p0, p2, p1}};
    std::vector<double> areas;
    for (const auto& w : windings) {
        CPolygonNodeList out;
        ClipTriangleToRect(V(w[0].x, w[0].y), V(w[1].x, w[1].y), V(w[2].x, w[2].y), rect, out);
        areas.push_back(Area(out));
        CVertex3D a, b, c;
        // The corners share z = 5 and Area reads only x and y, so the 3D result compares directly
        // with the flat one.
        a.position.Set(w[0].x, w[0].y, 5);
        b.position.Set(w[1].x, w[1].y, 5);
        c.position.Set(w[2].x, w[2].y, 5);
        CPolygonNodeList out3D;
        ClipTriangleToRect3D(a, b, c, rect, out3D);
        EXPECT_NEAR(Area(out3D), areas.back(), 1e-3);
    }
    // Keeps the comparison below from passing merely because both lists came out empty.
    EXPECT_GT(areas[0], 100.0);
    EXPECT_NEAR(areas[0], areas[1], 1e-3);
}

TEST(RectClipper, OutputIsCappedAtItsBuffer)
{
    // A long zigzag crossing the left side again and again yields more than the buffer holds.
    std::vector<CFPoint> points;
    for (int i = 0; i < 400; ++i)
        points.push_back({i % 2 ? 5.0f : -5.0f, static_cast<float>(i)});
    // Without a cap the 400 edges would each add a crossing with x = 0 and the 200 points at x = 5
    // would stay, 600 points in all.
    const CPolygonNode input(points.data(), static_cast<int>(points.size()));
    CPolygonNode output;
    CRectClipper clipper(&input, &output);
    clipper.SetRect(0, 10, -1, 1000);
    EXPECT_EQ(clipper.Run(), CRectClipper::kMaxOutput);
    EXPECT_EQ(output.GetCount(), CRectClipper::kMaxOutput);
}
