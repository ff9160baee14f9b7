#include "geometry/PolygonRasterizer.h"
#include "geometry/tests/RasterTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

using namespace raster_test;

namespace {

std::vector<BYTE> Bytes(const BYTE* buf) { return {buf, buf + outline_buffer::BufferSize(buf)}; }

// Fills with mode 1 and returns the mask rows.
GuardedMask Fill(CPolygonRasterizer& r, int w, int h, int mode = 1, float bold = 0)
{
    GuardedMask m(w, h);
    r.FillCoverageBytes(m.Target(), mode, bold, 0, 0, 0);
    return m;
}

constexpr BYTE S = kSentinel;

}  // namespace

TEST(PolygonRasterizer, SquareCoverageWritesOnlyTouchedColumns)
{
    struct Case {
        float offset;
        std::vector<std::vector<BYTE>> rows;
    } cases[] = {
        {0, {{S, S, S, S, S}, {S, 239, 255, 0, S}, {S, 239, 255, 0, S}, {S, S, S, S, S}, {S, S, S, S, S}}},
        {8, {{S, S, S, S, S}, {S, 56, 127, 64, S}, {S, 112, 255, 127, S}, {S, 56, 127, 64, S}, {S, S, S, S, S}}},
    };
    for (const Case& c : cases) {
        CPolygonRasterizer r;
        r.AddContour(Square(16 + c.offset, 16 + c.offset, 48 + c.offset, 48 + c.offset));
        GuardedMask m = Fill(r, 5, 5);
        for (int y = 0; y < 5; ++y) EXPECT_EQ(m.Row(y), c.rows[y]) << "offset " << c.offset << " row " << y;
        EXPECT_TRUE(m.GuardsIntact());
    }
}

TEST(PolygonRasterizer, LastRowAndOneRowMasksAreNeverWritten)
{
    CPolygonRasterizer r;
    r.AddContour(Square(-40, -40, 400, 400));
    GuardedMask one = Fill(r, 6, 1);
    EXPECT_EQ(one.Row(0), std::vector<BYTE>(6, S));
    GuardedMask tall = Fill(r, 6, 4);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(tall.Row(y), std::vector<BYTE>(6, 255));
    EXPECT_EQ(tall.Row(3), std::vector<BYTE>(6, S));
    EXPECT_TRUE(tall.GuardsIntact());
}

TEST(PolygonRasterizer, OverlappingContoursOfOneDirectionFillTheirUnion)
{
    CPolygonRasterizer r;
    r.AddContour(Square(16, 16, 48, 48));
    r.AddContour(Square(32, 16, 64, 48));
    GuardedMask m = Fill(r, 6, 4);
    EXPECT_EQ(m.Row(1), (std::vector<BYTE>{S, 239, 255, 255, 0, S}));
}

TEST(PolygonRasterizer, HorizontalSegmentsMakeNoEdges)
{
    CPolygonRasterizer r;
    r.AddContour(Square(16, 16, 48, 48));
    r.AddContour(Polygon({{0, 20}, {30, 20}, {10, 20}}));
    RasterEdgeTable* square = r.BuildEdges(0, 100);
    RasterEdgeTable* flat = r.BuildEdges(1, 100);
    EXPECT_EQ(square->Count(), 2);
    EXPECT_EQ(flat->Count(), 0);
    r.FreeEdgeTable(square);
    r.FreeEdgeTable(flat);
}

TEST(PolygonRasterizer, ModesZeroAndTwo)
{
    auto make = [](CPolygonRasterizer& r) {
        r.AddContour(Square(40, 40, 140, 120));
        r.AddContour(Square(70, 60, 100, 90, false));
    };
    // Mode 0 grows by 0.3 pixel, which is 4 whole units after truncation, and orients first.
    CPolygonRasterizer a, b;
    make(a);
    make(b);
    GuardedMask m0 = Fill(a, 12, 10, 0, 0);
    GuardedMask m1 = Fill(b, 12, 10, 1, 0.25f);
    EXPECT_NE(a.GetOrientation(), 0);
    for (int y = 0; y < 10; ++y) EXPECT_EQ(m0.Row(y), m1.Row(y)) << y;

    // Mode 2 sharpens the whole mask after the fill.
    CPolygonRasterizer c, d;
    make(c);
    make(d);
    GuardedMask sharp(12, 10), plain(12, 10);
    std::memset(sharp.Target().bits, 0, 120);
    std::memset(plain.Target().bits, 0, 120);
    c.FillCoverageBytes(sharp.Target(), 2, 0, 0, 0, 0);
    d.FillCoverageBytes(plain.Target(), 1, 0, 0, 0, 0);
    CPolygonRasterizer::SharpenMask(plain.Target().bits, 12, 10);
    for (int y = 0; y < 10; ++y) EXPECT_EQ(sharp.Row(y), plain.Row(y)) << y;
}

TEST(PolygonRasterizer, BoundsOffsetAndReverse)
{
    CPolygonRasterizer r;
    r.RecomputeBounds();
    RECT b{1, 1, 1, 1};
    r.GetBounds(&b);
    EXPECT_EQ(b.left | b.top | b.right | b.bottom, 0);

    r.AddContour(Contour({10, 10}, {{outline_buffer::kLine, {{40, 12}}},
                                    {outline_buffer::kQSpline, {{60, 40}, {30, 60}, {12, 30}}},
                                    {outline_buffer::kLine, {{10, 10}}}}));
    r.RecomputeBounds();
    std::vector<BYTE> before = Bytes(r.Contours()[0].outline);
    CGlyphOutline rowsBefore = r.Contours()[0];
    r.Offset(0, 0);
    EXPECT_EQ(Bytes(r.Contours()[0].outline), before);
    EXPECT_EQ(r.Contours()[0].maxRow, rowsBefore.maxRow);
    EXPECT_EQ(r.Contours()[0].minRow, rowsBefore.minRow);

    r.ReverseContour(0);
    EXPECT_NE(Bytes(r.Contours()[0].outline), before);
    r.ReverseContour(0);
    EXPECT_EQ(Bytes(r.Contours()[0].outline), before);
}

TEST(PolygonRasterizer, BoldGrowsOuterContourAndShrinksHole)
{
    auto row8 = [](float bold) {
        CPolygonRasterizer r;
        r.AddContour(Square(32, 32, 256, 256));
        r.AddContour(Square(96, 96, 192, 192, false));
        GuardedMask m(20, 20);
        std::memset(m.Target().bits, 0, 400);
        r.FillCoverageBytes(m.Target(), 1, bold, 0, 0, 0);
        return m.Row(8);
    };
    std::vector<BYTE> plain = row8(0), bold = row8(1);
    EXPECT_EQ(plain[1], 0);
    EXPECT_EQ(plain[6], 0);
    EXPECT_EQ(plain[3], 255);
    EXPECT_GE(bold[1], 239);  // the outer boundary moved out by a pixel
    EXPECT_GE(bold[6], 239);  // and so did the hole's, into the hole
    EXPECT_EQ(bold[8], 0);
    EXPECT_EQ(bold[0], 0);
}
