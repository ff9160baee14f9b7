/*
 * Tests the map from grid cells to nearby outline segments. A rasterizer takes contours,
 * BuildSegmentMap links segment references into the cells within a radius, and BuildSegmentTables
 * prepares the per-contour tables that DistanceToSegment is checked with. The references and the
 * tables must number segments alike, which the tests verify by measuring from the cells back to
 * the segments.
 */
#include "geometry/SegmentGrid.h"
#include "geometry/tests/RasterTestUtil.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <map>

using namespace raster_test;

namespace {

// Counts how often each segment is listed in one cell, so a reference entered twice shows as 2.
std::map<int, int> SegmentsAt(const CSegmentGrid& g, int x, int y)
{
    std::map<int, int> count;
    for (SegmentRef* e = g.At(x, y); e; e = e->next) ++count[e->segment];
    return count;
}

}  // namespace

TEST(SegmentMap, CapsuleOfAHorizontalSegment)
{
    CPolygonRasterizer r;
    r.AddContour(Polygon({{5, 10}, {15, 10}}));
    CSegmentGrid g;
    g.Allocate({0, 0, 30, 30});
    // The width and height passed here match the rectangle the grid was allocated for. With radius
    // 2 around y = 10, rows 8 to 11 are reached while rows 7 and 13 are 3 away; x = 1 lies 4
    // before the start and x = 4 only 1.
    r.BuildSegmentMap(g.cells, 30, 30, 2);
    for (int y = 8; y <= 11; ++y) EXPECT_FALSE(SegmentsAt(g, 10, y).empty()) << y;
    EXPECT_TRUE(SegmentsAt(g, 10, 7).empty());
    EXPECT_TRUE(SegmentsAt(g, 10, 13).empty());
    EXPECT_TRUE(SegmentsAt(g, 1, 10).empty());
    EXPECT_FALSE(SegmentsAt(g, 4, 10).empty());
}

TEST(SegmentMap, CornersListBothSegmentsOnceAndNumberingMatchesTheTables)
{
    CPolygonRasterizer r;
    r.AddContour(Contour({10, 10}, {{outline_buffer::kLine, {{20, 10}, {20, 20}}},
                                    {outline_buffer::kQSpline, {{15, 26}, {10, 20}}},
                                    {outline_buffer::kLine, {{10, 10}}}}));
    CSegmentGrid g;
    g.Allocate({0, 0, 32, 32});
    r.BuildSegmentMap(g.cells, 32, 32, 2);
    r.BuildSegmentTables();
    ASSERT_EQ(r.SegmentTables().size(), 1u);
    EXPECT_EQ(r.SegmentTables()[0].size(), 4u);
    EXPECT_EQ(SegmentsAt(g, 20, 10), (std::map<int, int>{{0, 1}, {1, 1}}));
    int refs = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            for (SegmentRef* e = g.At(x, y); e; e = e->next) {
                ++refs;
                CFPoint nearest;
                float d = r.DistanceToSegment(x, y, *e, &nearest);
                // References may lie somewhat beyond the radius of 2, so the limit leaves slack.
                EXPECT_LE(d, 3.5f) << x << "," << y << " segment " << e->segment;
                EXPECT_NEAR(std::hypot(nearest.x - x, nearest.y - y), d, 1e-3);
            }
    EXPECT_GT(refs, 100);
    // Segment 4 is one past the last of contour 0, and contour 1 does not exist; both give FLT_MAX
    // instead of reading out of range.
    EXPECT_EQ(r.DistanceToSegment(0, 0, SegmentRef{0, 4, nullptr}, nullptr), FLT_MAX);
    EXPECT_EQ(r.DistanceToSegment(0, 0, SegmentRef{1, 0, nullptr}, nullptr), FLT_MAX);
}

TEST(SegmentMap, IndicesBeyondSixteenBits)
{
    // 40,000 segments along the sides of a square: references past 32,767 must not wrap.
    std::vector<Pt> pts;
    const int perSide = 10000;
    for (int s = 0; s < 4; ++s)
        for (int i = 0; i < perSide; ++i) {
            float t = 100.0f * i / perSide;
            // Side s takes the numbers from s * 10000, at steps of 0.01. On the left side, y = 60
            // means t = 50, so i = 5000 and segment 35,000, which a signed 16-bit index would turn
            // into -30,536.
            Pt corners[4] = {{10 + t, 10}, {110, 10 + t}, {110 - t, 110}, {10, 110 - t}};
            pts.push_back(corners[s]);
        }
    CPolygonRasterizer r;
    r.AddContour(Polygon(pts));
    CSegmentGrid g;
    g.Allocate({0, 0, 120, 120});
    r.BuildSegmentMap(g.cells, 120, 120, 1);
    r.BuildSegmentTables();
    ASSERT_EQ(r.SegmentTables()[0].size(), 40000u);
    // Pixel (10, 60) lies on the left side, which holds the segments 30,000 to 39,999.
    int high = 0;
    for (SegmentRef* e = g.At(10, 60); e; e = e->next) {
        EXPECT_GE(e->segment, 30000);
        high += e->segment >= 32768;
        EXPECT_LE(r.DistanceToSegment(10, 60, *e, nullptr), 1.5f);
    }
    EXPECT_GT(high, 0);
}
