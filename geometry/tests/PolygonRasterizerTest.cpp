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

TEST(WeightedFill, FullCoverAndKernelWindows)
{
    // Rows 1 and up of a fully covered mask sum 512, written as 255; row 0 sees only the lower
    // half of its window (256 -> 128, written 127); the last row is never written.
    CPolygonRasterizer r;
    r.AddContour(Square(-100, -100, 1000, 1000));
    GuardedMask m(6, 6);
    r.FillWeightedCoverageBytes(m.Target(), 0, 0, 0, 0);
    EXPECT_EQ(m.Row(0), std::vector<BYTE>(6, 127));
    for (int y = 1; y < 5; ++y) EXPECT_EQ(m.Row(y), std::vector<BYTE>(6, 255)) << y;
    EXPECT_EQ(m.Row(5), std::vector<BYTE>(6, S));

    // Exactly the window of pixel (2, 2): sub-pixel columns 24-39 on sub-rows 24-39.
    CPolygonRasterizer one;
    one.AddContour(Square(24, 24, 39, 40));
    GuardedMask w(6, 6);
    one.FillWeightedCoverageBytes(w.Target(), 0, 0, 0, 0);
    EXPECT_EQ(w.Row(1), (std::vector<BYTE>{S, 0, 0, S, S, S}));
    EXPECT_EQ(w.Row(2), (std::vector<BYTE>{S, 0, 255, S, S, S}));
    EXPECT_EQ(w.Row(3), std::vector<BYTE>(6, S));

    const int sums[16] = {16, 24, 28, 28, 40, 40, 40, 40, 40, 40, 40, 40, 28, 28, 24, 16};
    int total = 0;
    for (int a = 0; a < 16; ++a) {
        EXPECT_EQ(CPolygonRasterizer::SumKernelRow(a, 0, 31), sums[a]);
        total += CPolygonRasterizer::SumKernelRow(a, 0, 15);
    }
    EXPECT_EQ(total, 512);
    EXPECT_EQ(CPolygonRasterizer::SumKernelRow(20, 0, 31), 0);
    EXPECT_EQ(CPolygonRasterizer::SumKernelRow(4, 9, 3), 0);
}

TEST(SolidFill, SpansAndGaps)
{
    CPolygonRasterizer r;
    r.AddContour(Square(2.4f, 1, 5.5f, 4));
    r.AddContour(Square(9, 1, 11, 4));
    GuardedMask m(14, 6);
    r.FillSolidBytes(m.Target(), 0, 0, 0, 0);
    std::vector<BYTE> row = {S, S, 255, 255, 255, 255, 255, S, S, 255, 255, 255, S, S};
    for (int y = 1; y < 4; ++y) EXPECT_EQ(m.Row(y), row) << y;
    EXPECT_EQ(m.Row(0), std::vector<BYTE>(14, S));
    EXPECT_EQ(m.Row(4), std::vector<BYTE>(14, S));

    // The weighted fill leaves the bytes between two separated spans alone too.
    CPolygonRasterizer w;
    w.AddContour(Square(24, 24, 40, 60));
    w.AddContour(Square(120, 24, 136, 60));
    GuardedMask wm(12, 6);
    w.FillWeightedCoverageBytes(wm.Target(), 0, 0, 0, 0);
    for (int x = 4; x <= 6; ++x) EXPECT_EQ(wm.At(x, 2), S) << x;
}

// The fills clip: contours that reach past every side of a small mask give the bytes of the same
// fill into a larger mask, cropped. The last row is never written by the anti-aliased fills and
// the weighted fill's first row sees half a window, so those rows differ by design.
TEST(PolygonRasterizer, FillsClipToTheMask)
{
    enum Kind { kCoverage, kWeighted, kSolid };
    struct Case {
        Kind kind;
        float bold, sweepLength, sweepAngle;
    } cases[] = {
        {kCoverage, 0, 0, 0}, {kCoverage, 1.5f, 0, 0}, {kCoverage, 0, 3, 30}, {kCoverage, 1, 2, 200},
        {kWeighted, 0, 0, 0}, {kWeighted, 1.5f, 0, 0}, {kWeighted, 0, 3, 30}, {kWeighted, 1, 2, 200},
        {kSolid, 0, 0, 0},    {kSolid, 2, 0, 0},       {kSolid, 0, 3, 30},    {kSolid, 1, 2, 200},
    };
    auto shape = [](CPolygonRasterizer& r, float scale, float offset) {
        auto p = [&](float x, float y) { return Pt{x * scale + offset, y * scale + offset}; };
        r.AddContour(Contour(p(-6, 3), {{outline_buffer::kLine, {p(12, -5)}},
                                       {outline_buffer::kQSpline, {p(30, 2), p(24, 14), p(27, 26)}},
                                       {outline_buffer::kLine, {p(3, 25), p(-4, 14), p(-6, 3)}}}));
        r.AddContour(Polygon({p(6, 6), p(6, 12), p(12, 12), p(12, 6)}));
        r.RecomputeBounds();
    };
    for (const Case& c : cases) {
        float scale = c.kind == kSolid ? 1.0f : 16.0f;
        CPolygonRasterizer small, big;
        shape(small, scale, 0);
        shape(big, scale, 20 * scale);
        GuardedMask ms(20, 20), mb(60, 60);
        for (auto [r, m] : {std::pair{&small, &ms}, std::pair{&big, &mb}}) {
            if (c.kind == kCoverage) r->FillCoverageBytes(m->Target(), 1, c.bold, c.sweepLength, c.sweepAngle, 0);
            if (c.kind == kWeighted) r->FillWeightedCoverageBytes(m->Target(), c.bold, c.sweepLength, c.sweepAngle, 0);
            if (c.kind == kSolid) r->FillSolidBytes(m->Target(), c.bold, c.sweepLength, c.sweepAngle, 0);
        }
        EXPECT_TRUE(ms.GuardsIntact());
        int firstRow = c.kind == kWeighted ? 1 : 0;
        int lastRow = c.kind == kSolid ? 20 : 19;
        int differing = 0, written = 0;
        for (int y = firstRow; y < lastRow; ++y)
            for (int x = 0; x < 20; ++x) {
                differing += ms.At(x, y) != mb.At(x + 20, y + 20);
                written += ms.At(x, y) != S;
            }
        EXPECT_EQ(differing, 0) << "kind " << c.kind << " bold " << c.bold << " sweep " << c.sweepLength;
        EXPECT_GT(written, 100);
    }
}

TEST(BoldEdges, GrownSquareArea)
{
    // A 160-unit square grown by 32: straight sides moved out plus quarter circles at the corners.
    CPolygonRasterizer r;
    r.AddContour(Square(100, 100, 260, 260));
    r.RecomputeBounds();
    r.NormalizeOrientation();
    std::vector<BYTE> bytes(400 * 400, 0);
    r.FillSolidBytes({bytes.data(), 400, 400}, 32, 0, 0, 0);
    double area = 0;
    for (BYTE b : bytes) area += b == 255;
    double expected = 224.0 * 224.0 - (4 - M_PI) * 32 * 32;
    EXPECT_NEAR(area / expected, 1.0, 0.01);
}

TEST(BoldEdges, ArcToleranceAndZeroLengthSegments)
{
    // Above a radius of 500 a chord shorter than 0.001 x radius is one edge, even where the arc
    // runs the long way round; below it the same chord is followed around the circle.
    auto arcEdges = [](float radius, float chord) {
        CPolygonRasterizer r;
        RasterEdgeTable t;
        float x = std::sqrt(radius * radius - chord * chord / 4);
        r.AddArcEdges(&t, 0, 0.5f, radius, x, 0.5f - chord / 2, x, 0.5f + chord / 2, 1, -1);
        int n = t.Count();
        RasterEdgeTable* owned = new RasterEdgeTable(std::move(t));
        r.FreeEdgeTable(owned);
        return n;
    };
    EXPECT_EQ(arcEdges(1000, 0.8f), 1);
    EXPECT_GT(arcEdges(1000, 1.5f), 50);
    EXPECT_GT(arcEdges(400, 0.8f), 50);

    // A repeated point adds no offset segment of its own: the join at it spans nothing.
    CPolygonRasterizer a, b;
    a.AddContour(Square(100, 100, 260, 260));
    b.AddContour(Polygon({{100, 100}, {260, 100}, {260, 100}, {260, 260}, {100, 260}}));
    a.SetOrientation(1);
    b.SetOrientation(1);
    RasterEdgeTable* ta = a.BuildBoldEdges(0, 1000, 32);
    RasterEdgeTable* tb = b.BuildBoldEdges(0, 1000, 32);
    EXPECT_EQ(ta->Count(), tb->Count());
    a.FreeEdgeTable(ta);
    b.FreeEdgeTable(tb);
}

TEST(SweptEdges, QuadraticsSplitAtTheSweepTangentAndSweptSquareFillsTheBand)
{
    auto pieces = [](int angle) {
        CPolygonRasterizer r;
        r.AddContour(Contour({0, 0}, {{outline_buffer::kQSpline, {{100, 50}, {0, 100}}},
                                      {outline_buffer::kLine, {{0, 0}}}}));
        int counter = 0;
        r.FreeEdgeTable(r.BuildSweptEdges(0, 1000, 40, angle, &counter));
        return counter;
    };
    EXPECT_EQ(pieces(90), 3);  // the line, and the curve in two halves at its vertical tangent
    EXPECT_EQ(pieces(0), 2);

    CPolygonRasterizer r;
    r.AddContour(Square(5, 5, 10, 10));
    GuardedMask m(30, 16);
    r.FillSolidBytes(m.Target(), 0, 10, 0, 0);
    std::vector<BYTE> row(30, S);
    for (int x = 5; x <= 20; ++x) row[x] = 255;
    for (int y = 5; y < 10; ++y) EXPECT_EQ(m.Row(y), row) << y;
    EXPECT_EQ(m.Row(4), std::vector<BYTE>(30, S));
    EXPECT_EQ(m.Row(10), std::vector<BYTE>(30, S));

    // Swept down and to the right: the square, its moved copy and the band between them.
    CPolygonRasterizer d;
    d.AddContour(Square(2, 2, 6, 6));
    GuardedMask md(16, 16);
    d.FillSolidBytes(md.Target(), 0, 8.4852814f, 45, 0);  // the vector (6, 6)
    EXPECT_EQ(md.At(3, 3), 255);
    EXPECT_EQ(md.At(10, 10), 255);
    EXPECT_EQ(md.At(6, 6), 255);
    EXPECT_EQ(md.At(2, 10), S);
    EXPECT_EQ(md.At(10, 2), S);
}

TEST(PolygonRasterizer, OddEdgeCountsDropTheActiveEdgesForTheRestOfTheFill)
{
    // A square over pixel rows 1 to 4 and a stray edge over sub-rows 40 to 56: on sub-row 40
    // three edges are active, so all of them leave the fill and the square stops there.
    CPolygonRasterizer r;
    r.AddContour(Square(16, 16, 48, 80));
    r.AddContour(Contour({64, 40}, {{outline_buffer::kLine, {{64, 56}}}}));
    GuardedMask m = Fill(r, 6, 7);
    EXPECT_EQ(m.Row(1), (std::vector<BYTE>{S, 239, 255, 0, S, S}));
    EXPECT_EQ(m.Row(2), (std::vector<BYTE>{S, 120, 127, 0, S, S}));  // sub-rows 32 to 39 only
    for (int y = 3; y < 7; ++y) EXPECT_EQ(m.Row(y), std::vector<BYTE>(6, S)) << y;
}

TEST(PolygonRasterizer, ManyPartialCellsOnOneSubRow)
{
    // 6,000 narrow squares, each across a cell boundary: 12,000 partial-cell intervals on every
    // sub-row, beyond a pool of 10,238.
    const int squares = 6000, width = 2 * squares + 1;
    CPolygonRasterizer r;
    for (int i = 0; i < squares; ++i) r.AddContour(Square(32.0f * i + 8, 0, 32.0f * i + 24, 48));
    std::vector<BYTE> bytes(static_cast<size_t>(width) * 3, S);
    r.FillCoverageBytes({bytes.data(), width, 3}, 1, 0, 0, 0, 0);
    int wrong = 0;
    for (int i = 0; i < squares; ++i) wrong += bytes[2 * i] != 112 || bytes[2 * i + 1] != 127;
    EXPECT_EQ(wrong, 0);
}
