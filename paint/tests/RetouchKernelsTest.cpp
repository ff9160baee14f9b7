// The retouch kernels and the eraser on small images with hand-computed expectations.

#include "geometry/ArgbImage.h"
#include "geometry/MaskImage.h"
#include "geometry/OverlayDraw.h"
#include "geometry/RgbToHsv.h"
#include "paint/Gradient.h"
#include "paint/PaintBrush.h"
#include "paint/PixelOps.h"
#include "paint/RetouchKernels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Image {
    int w, h;
    std::vector<DWORD> px;
    std::vector<BYTE> mask;
    Image(int w_, int h_, DWORD fill = 0xFF808080u) : w(w_), h(h_), px(static_cast<std::size_t>(w_ * h_), fill),
                                                    mask(static_cast<std::size_t>(w_ * h_), 255) {}
    DWORD& at(int x, int y) { return px[static_cast<std::size_t>(y * w + x)]; }
    BYTE& m(int x, int y) { return mask[static_cast<std::size_t>(y * w + x)]; }
    CRetouchTarget target() { return {px.data(), mask.data(), w, h}; }
};

CMaskImage Tool(int side, BYTE value = 255)
{
    CMaskImage t(side, side);
    t.Fill(value);
    return t;
}

int Ch(DWORD c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

}  // namespace

TEST(BlurKernel, BorderStaysAndSmallFootprintDoesNothing)
{
    // A checkerboard so that every blurred pixel moves.
    Image im(6, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) im.at(x, y) = ((x + y) & 1) ? 0xFFFFFFFFu : 0xFF000000u;
    const std::vector<DWORD> before = im.px;
    // Footprint 8 x 8 covering the whole image: only the inner 4 x 4 may change.
    CMaskImage tool = Tool(8);
    BlurKernel(im.target(), before.data(), tool, POINT{3, 3});
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool rim = x == 0 || y == 0 || x == 5 || y == 5;
            if (rim) EXPECT_EQ(im.at(x, y), before[static_cast<std::size_t>(y * 6 + x)]) << x << "," << y;
            else EXPECT_NE(im.at(x, y), before[static_cast<std::size_t>(y * 6 + x)]) << x << "," << y;
        }
    // A footprint of 2 pixels shrinks to nothing.
    Image small(6, 6);
    small.px = before;
    CMaskImage two = Tool(2);
    BlurKernel(small.target(), before.data(), two, POINT{3, 3});
    EXPECT_EQ(small.px, before);
}

TEST(BlurKernel, CentreWeightAndSelectionWeight)
{
    // One bright pixel in the middle of a 5 x 5 black image, footprint 3 x 3: W = 1, C = 4,
    // the centre becomes 4 x 255 / 8 = 127.
    Image im(5, 5, 0xFF000000u);
    im.at(2, 2) = 0xFFFFFFFFu;
    const std::vector<DWORD> snap = im.px;
    CMaskImage tool = Tool(3);
    BlurKernel(im.target(), snap.data(), tool, POINT{2, 2});
    EXPECT_EQ(Ch(im.at(2, 2), 16), 127);
    EXPECT_EQ(Ch(im.at(2, 2), 24), 255);

    // Mask 128: ((255 - 128) x 255 + 128 x 127) / 255 = 190; mask 0 never changes.
    for (const auto& [m, expected] : std::vector<std::pair<BYTE, int>>{{128, 190}, {0, 255}}) {
        Image sel(5, 5, 0xFF000000u);
        sel.at(2, 2) = 0xFFFFFFFFu;
        sel.m(2, 2) = m;
        const std::vector<DWORD> s = sel.px;
        BlurKernel(sel.target(), s.data(), tool, POINT{2, 2});
        EXPECT_EQ(Ch(sel.at(2, 2), 0), expected) << int(m);
    }
}

TEST(DaubKernel, FirstApplicationOnlyPicksUpAndPickupRule)
{
    Image im(4, 4);
    for (int i = 0; i < 16; ++i) im.px[static_cast<std::size_t>(i)] = 0xFF000000u | static_cast<DWORD>(i * 15);
    const std::vector<DWORD> before = im.px;
    CMaskImage tool = Tool(2);
    CDaubBuffers buffers;
    buffers.Reset(4);
    DaubKernel(im.target(), tool, POINT{2, 2}, 0.5f, buffers);
    EXPECT_EQ(im.px, before);

    // Pick-up at degree 50 is AverageArgb, at 51 LerpColor with t = 0.49.
    const DWORD cell = 0xFF102030u, pixel = 0xFF8090A1u;
    for (const float d : {0.5f, 0.51f}) {
        Image one(1, 1, pixel);
        CMaskImage t1 = Tool(1);
        CDaubBuffers b;
        b.Reset(1);
        b.colour[0] = cell;
        b.set[0] = 1;
        DaubKernel(one.target(), t1, POINT{0, 0}, d, b);
        DWORD expected = cell;
        if (d == 0.5f)
            expected = AverageArgb(cell, pixel);
        else
            LerpColor(cell, pixel, expected, 1.0f - d);
        EXPECT_EQ(b.colour[0], expected) << d;
        EXPECT_EQ(one.at(0, 0), expected) << d;  // s = 255 lays the cell down as it is
    }
}

TEST(LightKernel, LevelTablesAndWeights)
{
    int table[256];
    struct Case {
        int range, add, degree;
        int v, expected;
    };
    // Medium at degree 50 shifts by 5; Dark darkening at 100 clears everything below c x 255.
    const Case cases[] = {
        {1, 1, 50, 100, 105}, {1, 1, 50, 253, 255}, {1, 0, 50, 100, 95}, {1, 0, 50, 3, 0},
        {0, 0, 100, 42, 0},   {0, 0, 100, 43, 1},   {0, 0, 100, 255, 255},
    };
    for (const Case& c : cases) {
        BuildLightTable(c.range, static_cast<float>(c.degree) * 0.005f, c.add, table);
        Image im(3, 3, 0x80000000u | static_cast<DWORD>(c.v * 0x010101));
        // A soft tool mask: m = 255 replaces the channels even at the rim.
        CMaskImage tool = Tool(3, 1);
        LightKernel(im.target(), tool, POINT{1, 1}, table, c.add);
        for (int i = 0; i < 9; ++i) {
            EXPECT_EQ(Ch(im.px[static_cast<std::size_t>(i)], 8), c.expected) << c.range << " " << c.v;
            EXPECT_EQ(Ch(im.px[static_cast<std::size_t>(i)], 24), 0x80);  // alpha stays
        }
    }
    // Darkening with a table above the channel makes d negative: the channel becomes 0.
    for (int i = 0; i < 256; ++i) table[i] = 255;
    Image im(1, 1, 0xFF646464u);
    im.m(0, 0) = 200;
    CMaskImage tool = Tool(1);
    LightKernel(im.target(), tool, POINT{0, 0}, table, 0);
    EXPECT_EQ(im.at(0, 0), 0xFF000000u);
    // Mask 0 is never touched.
    Image off(1, 1, 0xFF646464u);
    off.m(0, 0) = 0;
    LightKernel(off.target(), tool, POINT{0, 0}, table, 1);
    EXPECT_EQ(off.at(0, 0), 0xFF646464u);
}

TEST(SaturationKernel, KeepsHueValueAndAlpha)
{
    CMaskImage tool = Tool(1);
    // Strength 0: only the truncation of the round trip.
    Image a(1, 1, 0x7F3C78B4u);
    SaturationKernel(a.target(), tool, POINT{0, 0}, 0.0f, 1);
    for (int shift : {0, 8, 16}) EXPECT_NEAR(Ch(a.at(0, 0), shift), Ch(0x7F3C78B4u, shift), 1);
    EXPECT_EQ(Ch(a.at(0, 0), 24), 0x7F);
    // Grey stays grey when lowering.
    Image grey(1, 1, 0xFF777777u);
    SaturationKernel(grey.target(), tool, POINT{0, 0}, 0.5f, 0);
    EXPECT_EQ(grey.at(0, 0), 0xFF777777u);
    // Raising keeps hue and value.
    Image c(1, 1, 0xFF806040u);
    SaturationKernel(c.target(), tool, POINT{0, 0}, 0.5f, 1);
    float h0, s0, v0, h1, s1, v1;
    RgbToHsv(0x80 / 255.f, 0x60 / 255.f, 0x40 / 255.f, h0, s0, v0);
    const DWORD o = c.at(0, 0);
    RgbToHsv(Ch(o, 16) / 255.f, Ch(o, 8) / 255.f, Ch(o, 0) / 255.f, h1, s1, v1);
    EXPECT_NEAR(h1, h0, 1.5f);
    EXPECT_NEAR(v1, v0, 0.01f);
    EXPECT_NEAR(s1, s0 + 0.25f, 0.02f);
}

TEST(CloneKernel, TilesFromOriginKeepsRimAndScalesAlpha)
{
    // A 2 x 2 source over a 6 x 6 image, footprint 6 x 6 centred: inner 4 x 4 is tiled.
    CArgbImage source;
    source.Create({0, 0, 2, 2});
    const DWORD src[4] = {0xFF110000u, 0xFF002200u, 0xFF000033u, 0xFF444444u};
    for (int i = 0; i < 4; ++i) source.pixels[i] = src[i];
    Image im(6, 6, 0xFF000000u);
    im.m(2, 2) = 128;
    CMaskImage tool = Tool(6);
    CloneKernel(im.target(), tool, POINT{3, 3}, source);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool rim = x == 0 || y == 0 || x == 5 || y == 5;
            const DWORD v = src[(y % 2) * 2 + (x % 2)];
            if (rim)
                EXPECT_EQ(im.at(x, y), 0xFF000000u);
            else if (x == 2 && y == 2)
                EXPECT_EQ(im.at(x, y), OverArgb(0xFF000000u, (v & 0xFFFFFFu) | ((128u * 255u >> 8) << 24)));
            else
                EXPECT_EQ(im.at(x, y), v) << x << "," << y;
        }
}

TEST(EraseStamp, KeepValuesAndSelection)
{
    struct Case {
        BYTE s, m;
        DWORD before, after;
    };
    const Case cases[] = {
        {0, 255, 0xFF123456u, 0x00000000u},    // erased fully: transparent black
        {255, 255, 0xFF123456u, 0xFF123456u},  // kept exactly
        {255, 128, 0xFF123456u, 0xFF123456u},  // kept exactly when partly selected too
        {128, 255, 0xFF123456u, 0x7F123456u},  // (128 x 255) >> 8
        {0, 128, 0xFF123456u, 0x7E123456u},    // k = 255 - 128 = 127: (127 x 255) >> 8
        {0, 0, 0xFF123456u, 0xFF123456u},      // outside the selection
    };
    for (const Case& c : cases) {
        Image im(1, 1, c.before);
        im.m(0, 0) = c.m;
        CMaskImage erase(1, 1);
        erase.Fill(c.s);
        EraseStamp(erase, POINT{0, 0}, im.target(), false);
        EXPECT_EQ(im.at(0, 0), c.after) << int(c.s) << " " << int(c.m);
    }
    // A hundred dabs of a round brush leave the square's corners alone.
    CPaintBrush brush;
    brush.width = 9.0f;
    brush.BuildEraseMasks();
    Image im(16, 16, 0xFF000000u);
    for (int i = 0; i < 100; ++i) EraseStamp(*brush.GetEraseMask(), POINT{8, 8}, im.target(), false);
    const CMaskImage& mask = *brush.GetEraseMask();
    const int left = 8 - mask.width / 2, top = 8 - mask.height / 2;
    ASSERT_EQ(mask.bits[0], 255);
    EXPECT_EQ(im.at(left, top), 0xFF000000u);
    EXPECT_LT(Ch(im.at(8, 8), 24), 64);
}

TEST(EraseLine, FirstSegmentErasesStartTwice)
{
    // A half-erasing 1 x 1 mask: each dab halves alpha (s = 128).
    CPaintBrush brush;
    brush.width = 1.0f;
    brush.BuildEraseMasks();
    CMaskImage* mask = brush.GetEraseMask();
    ASSERT_NE(mask, nullptr);
    mask->Create(1, 1, 128);
    for (const bool first : {true, false}) {
        Image im(8, 1, 0xFF000000u);
        EraseLine(im.target(), brush, POINT{1, 0}, POINT{4, 0}, first, 1.0f, 1.0f);
        EXPECT_EQ(Ch(im.at(1, 0), 24), first ? 63 : 127);
        EXPECT_EQ(Ch(im.at(3, 0), 24), 127);
        EXPECT_EQ(Ch(im.at(4, 0), 24), 255);  // the end point belongs to the next segment
    }
    // A click: start and end coincide, one dab with the flag, none without.
    Image click(3, 1, 0xFF000000u);
    EraseLine(click.target(), brush, POINT{1, 0}, POINT{1, 0}, true, 1.0f, 1.0f);
    EraseLine(click.target(), brush, POINT{1, 0}, POINT{1, 0}, false, 1.0f, 1.0f);
    EXPECT_EQ(Ch(click.at(1, 0), 24), 127);
}

TEST(EraseLine, PressureNarrowsTheMaskAlongTheSegment)
{
    CPaintBrush brush;
    brush.width = 16.0f;
    brush.BuildEraseMasks();
    brush.pressureActive = 1;
    // Full pressure at the start, almost none at the end.
    Image im(80, 30, 0xFF000000u);
    EraseLine(im.target(), brush, POINT{10, 15}, POINT{70, 15}, true, 1.0f, 0.1f);
    brush.pressureActive = 0;
    auto erasedRows = [&](int x) {
        int n = 0;
        for (int y = 0; y < 30; ++y) n += Ch(im.at(x, y), 24) < 255;
        return n;
    };
    EXPECT_GT(erasedRows(12), erasedRows(66));
    EXPECT_GT(erasedRows(66), 0);
}
