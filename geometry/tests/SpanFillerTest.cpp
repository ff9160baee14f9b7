/*
 * Checks the conversions between polygons and byte masks: filling polygons into a mask, turning a
 * polygon into horizontal spans, and tracing a mask back into outlines. Filled pixels are 255 and
 * the others 0, and points lie on pixel corners, so a shape covers the pixels between its left and
 * right edges. FPoly and IPoly build the float and integer point arrays the calls take.
 */
#include "geometry/MaskImage.h"
#include "geometry/SpanFiller.h"

#include <gtest/gtest.h>

namespace {

CFPointArray FPoly(std::initializer_list<CFPoint> pts)
{
    CFPointArray a;
    for (const CFPoint& p : pts) a.Add(p);
    return a;
}

CPointArray IPoly(std::initializer_list<POINT> pts)
{
    CPointArray a;
    for (const POINT& p : pts) a.Add(p);
    return a;
}

// Turns the points into pairs, which EXPECT_EQ can compare as whole lists.
std::vector<std::pair<int, int>> Corners(const CPointArray& a)
{
    std::vector<std::pair<int, int>> out;
    for (const POINT& p : a) out.emplace_back(p.x, p.y);
    return out;
}

}  // namespace

TEST(SpanFiller, FillsPolygonsEvenOdd)
{
    CMaskImage mask(12, 12);
    // The 7 is neither of the two values a fill writes, so a pixel that was skipped instead of
    // cleared would show.
    mask.Fill(7);
    CFPointArray tri = FPoly({{0, 0}, {10, 0}, {0, 10}});
    // The slanted edge runs from (10, 0) to (0, 10): row 0 gets pixels 0 to 9, row 9 gets only
    // pixel 0, and rows 10 and 11 stay empty.
    FillPolygonsToMask({&tri}, &mask);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(mask.bits[y * 12 + x], (y < 10 && x <= 9 - y) ? 255 : 0) << x << "," << y;

    // Neither case may leave a pixel set: flat has no height, and a and b are equal, so each point
    // inside is covered twice, which even-odd filling counts as outside.
    CFPointArray flat = FPoly({{1, 4}, {9, 4}, {5, 4}});
    CFPointArray a = FPoly({{2, 2}, {8, 2}, {8, 8}, {2, 8}});
    CFPointArray b = a;
    for (auto polys : {std::vector<const CFPointArray*>{&flat}, std::vector<const CFPointArray*>{&a, &b}}) {
        mask.Fill(7);
        FillPolygonsToMask(polys, &mask);
        for (int i = 0; i < 144; ++i) ASSERT_EQ(mask.bits[i], 0);
    }
}

TEST(SpanFiller, SelectionPartlyOutsideFillsOnlyInside)
{
    // The mask sits at (10, 20) inside a larger buffer whose other bytes must stay untouched.
    std::vector<BYTE> buffer(8 * 6 + 128, 0x5A);
    BYTE* bytes = buffer.data() + 64;
    CFPointArray poly = FPoly({{5, 15}, {15, 18}, {30, 40}, {12, 24}});
    // The mask covers x from 10 to 17 and y from 20 to 25, while the polygon reaches beyond it on
    // every side.
    FillPolygonsToBytes({&poly}, bytes, 8, 6, 10, 20);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(buffer[i], 0x5A);
        EXPECT_EQ(buffer[buffer.size() - 1 - i], 0x5A);
    }
    int set = 0;
    for (int i = 0; i < 48; ++i) set += bytes[i] == 255;
    EXPECT_GT(set, 0);
}

TEST(SpanFiller, PolygonToSpans)
{
    CSpanList spans;
    // The right and bottom edges are exclusive: rows 1 and 2 get a span of 4 - 1 = 3 pixels, and
    // row 3 gets none.
    PolygonToSpans(IPoly({{1, 1}, {4, 1}, {4, 3}, {1, 3}}), &spans);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ((std::tuple{spans[0]->x, spans[0]->y, spans[0]->length}), (std::tuple{1, 1, 3}));
    EXPECT_EQ((std::tuple{spans[1]->x, spans[1]->y, spans[1]->length}), (std::tuple{1, 2, 3}));
}

TEST(SpanFiller, TracesBoundariesAndClearsTheMask)
{
    struct Case {
        std::vector<std::pair<int, int>> pixels;
        std::vector<std::pair<int, int>> corners;
    } cases[] = {
        {{{2, 3}}, {{2, 3}, {3, 3}, {3, 4}, {2, 4}}},
        {{{2, 3}, {3, 3}}, {{2, 3}, {3, 3}, {4, 3}, {4, 4}, {3, 4}, {2, 4}}},
    };
    for (const Case& c : cases) {
        std::vector<BYTE> bytes(6 * 6, 0);
        // 200 instead of 255: a pixel need not have the full value to be traced.
        for (auto [x, y] : c.pixels) bytes[y * 6 + x] = 200;
        // An outline already in the list takes the final reversal, so the new one keeps its order.
        std::vector<std::unique_ptr<CPointArray>> outlines;
        outlines.push_back(std::make_unique<CPointArray>());
        EXPECT_EQ(TraceMaskOutlines(bytes.data(), 6, 6, outlines), 1);
        ASSERT_EQ(outlines.size(), 2u);
        EXPECT_EQ(Corners(*outlines[1]), c.corners);
        // Tracing uses up the mask and leaves it all zero, so a caller that still needs the pixels
        // must keep a copy.
        EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), 36);
    }

    // A ring: the outer boundary comes first (reversed), then the hole, found after the toggle.
    std::vector<BYTE> ring(5 * 5, 0);
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 3; ++x) ring[y * 5 + x] = (x == 2 && y == 2) ? 0 : 255;
    std::vector<std::unique_ptr<CPointArray>> outlines;
    // The list is empty at this call, so the outer boundary becomes its first entry and is the one
    // reversed; the hole keeps its order.
    TraceMaskOutlines(ring.data(), 5, 5, outlines);
    ASSERT_EQ(outlines.size(), 2u);
    // One point per unit step, with those on straight sides kept: a 3 by 3 block has a boundary of
    // 12 steps and so 12 points.
    std::vector<std::pair<int, int>> outer = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}, {4, 4},
                                              {3, 4}, {2, 4}, {1, 4}, {1, 3}, {1, 2}};
    std::reverse(outer.begin(), outer.end());
    EXPECT_EQ(Corners(*outlines[0]), outer);
    EXPECT_EQ(Corners(*outlines[1]), (std::vector<std::pair<int, int>>{{2, 2}, {3, 2}, {3, 3}, {2, 3}}));
    EXPECT_EQ(std::count(ring.begin(), ring.end(), 0), 25);
}
