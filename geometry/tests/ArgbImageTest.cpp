/*
 * Checks image blending, masking, change detection, copying, storing and spline resampling against
 * exact expected pixels. Images get known contents from Solid or Create, one operation runs, and
 * pixels or rectangles are compared with literals. The blend and the resampling are also
 * recomputed here step by step, so even a changed rounding in the library fails a test. Pixels are
 * 0xAARRGGBB, stored row by row from the top, and a rectangle's right and bottom edges lie outside
 * it.
 */
#include "geometry/ArgbImage.h"
#include "geometry/MaskImage.h"
#include "geometry/PixelRows.h"
#include "geometry/Spline.h"
#include "geometry/tests/ArchiveBytes.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
CArgbImage Solid(RECT r, DWORD colour)
{
    CArgbImage img;
    img.Create(r);
    img.Fill(colour);
    return img;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Spells a rectangle out for the failure message, where SameRect alone would only report false.
std::string Str(const RECT& r)
{
    return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + "}";
}
} // namespace

TEST(ArgbImage, SourceOverComposition)
{
    struct Case {
        DWORD src, dst, out;
    };
    const Case cases[] = {
        {0x80FFFFFF, 0xFF000000, 0xFF7F7F7F},
        {0x80000000, 0xFFFFFFFF, 0xFF7F7F7F},  // the shift rounds -127.5 down
        {0x80FFFFFF, 0x80000000, 0xC0A9A9A9},  // alpha 192, grey 169
        {0xC0F0E0D0, 0x40102030, 0xD0DED1C3},  // alpha 208, red 222, green 209, blue 195
        {0x00123456, 0x80ABCDEF, 0x80ABCDEF},  // transparent source keeps even the colour bytes
        {0xFF123456, 0x80ABCDEF, 0xFF123456},
        {0x40123456, 0x00ABCDEF, 0x40123456},  // transparent destination takes the source
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BlendPixelOver(c.src, c.dst), c.out) << std::hex << c.src << " over " << c.dst;
        // The two rectangles share only the pixel at x = 1, so one call shows both that DrawOver
        // blends like BlendPixelOver and that it leaves the pixel at x = 0 alone.
        CArgbImage d = Solid({0, 0, 2, 1}, c.dst);
        d.DrawOver(Solid({1, 0, 3, 1}, c.src));
        EXPECT_EQ(d.pixels[0], c.dst);
        EXPECT_EQ(d.pixels[1], c.out);
    }
    // Every pair of alphas against the integer formula, division included.
    for (int sa = 0; sa < 256; ++sa)
        for (int da = 0; da < 256; ++da) {
            // The channel differences have both signs (red 240 - 15, green 16 - 224, blue 8 -
            // 247), so the downward rounding of negative products is covered too.
            const DWORD s = static_cast<DWORD>(sa) << 24 | 0x00F01008u, d = static_cast<DWORD>(da) << 24 | 0x000FE0F7u;
            DWORD expect;
            if (sa == 0) expect = d;
            else if (sa == 255 || da == 0) expect = s;
            else {
                // Both alphas are 1 to 254 when the product is taken, so ra is at least 255 - (254
                // * 254 >> 8) = 3 and the division below never meets zero. For 0x80 over 0x80 the
                // product gives 63, hence ra = 192 and k = 128 * 256 / 192 = 170.
                const int ra = da == 255 ? 255 : 255 - (((255 - da) * (255 - sa)) >> 8);
                const int k = da == 255 ? sa : (sa * 256) / ra;
                expect = static_cast<DWORD>(ra) << 24;
                for (int shift = 0; shift <= 16; shift += 8) {
                    const int sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
                    expect |= static_cast<DWORD>((dc + (((sc - dc) * k) >> 8)) & 0xFF) << shift;
                }
            }
            // ASSERT ends the test at the first wrong pair; EXPECT could print up to 65536
            // failures.
            ASSERT_EQ(BlendPixelOver(s, d), expect) << sa << " over " << da;
        }

    // Images that do not overlap change nothing.
    CArgbImage d = Solid({0, 0, 2, 2}, 0xFF010203);
    // This one only touches the image at the excluded edge x = 2; the next lies wholly above and
    // to the left.
    d.DrawOver(Solid({2, 0, 4, 2}, 0xFFFFFFFF));
    d.DrawOver(Solid({-5, -5, 0, 0}, 0xFFFFFFFF));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(d.pixels[i], 0xFF010203u);

    // Flattening onto a colour of alpha 0 changes only fully transparent pixels.
    CArgbImage f;
    f.Create({0, 0, 3, 1});
    f.pixels[0] = 0x00112233;
    f.pixels[1] = 0x80112233;
    f.pixels[2] = 0xFF112233;
    f.FlattenOnto(0x00ABCDEF);
    EXPECT_EQ(f.pixels[0], 0x00ABCDEFu);
    EXPECT_EQ(f.pixels[1], 0x80112233u);
    EXPECT_EQ(f.pixels[2], 0xFF112233u);
}

TEST(ArgbImage, ApplyMask)
{
    CMaskImage mask(2, 2);
    mask.bits[0] = 0;
    mask.bits[1] = 255;
    mask.bits[2] = 128;
    mask.bits[3] = 128;
    // 4 x 4 image, mask centred at (1, 1): the one-pixel frame around it loses its alpha.
    CArgbImage img = Solid({0, 0, 4, 4}, 0xFF102030);
    // Image pixel (2, 2) falls under mask.bits[3], so this gives a half-transparent pixel under a
    // half mask.
    img.pixels[2 * 4 + 2] = 0x80102030;
    img.ApplyMask(mask, 1, 1);
    EXPECT_EQ(img.pixels[1 * 4 + 1], 0x00102030u);
    EXPECT_EQ(img.pixels[1 * 4 + 2], 0xFF102030u);
    EXPECT_EQ(img.pixels[2 * 4 + 1], 0x80102030u);  // opaque pixel takes the mask value
    EXPECT_EQ(img.pixels[2 * 4 + 2], 0x40102030u);  // 128 x 128 >> 8
    for (int i : {0, 1, 2, 3, 4, 7, 8, 11, 12, 13, 14, 15}) EXPECT_EQ(img.pixels[i], 0x00102030u) << i;

    // A mask that does not fit, or a negative offset, changes nothing.
    for (POINT off : {POINT{3, 0}, POINT{0, 3}, POINT{-1, 0}, POINT{0, -1}}) {
        CArgbImage untouched = Solid({0, 0, 4, 4}, 0xFF102030);
        untouched.ApplyMask(mask, off.x, off.y);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(untouched.pixels[i], 0xFF102030u);
    }

    CMaskImage placed(1, 1, 3, 2);
    placed.Fill(0x7F);
    CArgbImage s = Solid({0, 0, 3, 2}, 0xFF000001);
    s.SetAlphaFromMask(placed, 3);
    EXPECT_EQ(s.pixels[0], 0x00000001u);
    // In rows of three, index 4 is (1, 1) and index 5 is (2, 1). Both take the mask value as
    // alpha, while the corner pixel 0 drops to alpha 0; the colour bytes stay.
    EXPECT_EQ(s.pixels[4], 0x7F000001u);
    EXPECT_EQ(s.pixels[5], 0x7F000001u);
}

TEST(ArgbImage, ChangedRect)
{
    struct Case {
        std::vector<POINT> changed;
        RECT expect;
    };
    // A lone changed pixel gets an extra column on the left and an extra row above and below, cut
    // off at the image: (3, 4) gives {2, 3, 4, 6} and (0, 0) gives {0, 0, 1, 2}. The cases with
    // two changed pixels give the tight box. No change at all still gives a non-empty rectangle in
    // the bottom right corner, so callers can't take an empty result as the sign of equality.
    const Case cases[] = {
        {{{3, 4}}, {2, 3, 4, 6}},
        {{{3, 4}, {4, 4}}, {3, 4, 5, 5}},
        {{}, {8, 9, 10, 10}},
        {{{0, 0}}, {0, 0, 1, 2}},
        {{{9, 9}}, {8, 8, 10, 10}},
        {{{1, 2}, {7, 6}}, {1, 2, 8, 7}},
    };
    for (const Case& c : cases) {
        const CArgbImage before = Solid({0, 0, 10, 10}, 0xFF000000);
        CArgbImage after = before;
        for (const POINT& p : c.changed) after.pixels[p.y * 10 + p.x] = 0xFF0000FF;
        const RECT r = after.GetChangedRect(before);
        EXPECT_TRUE(SameRect(r, c.expect)) << Str(r) << " expected " << Str(c.expect);
    }
    // Position does not count, only size and pixels. The size mismatch is tried both ways round,
    // because a comparison running over just one side's pixels could pass in one direction.
    EXPECT_TRUE(Solid({0, 0, 2, 2}, 1).EqualsBuffer(Solid({5, 5, 7, 7}, 1)));
    EXPECT_FALSE(Solid({0, 0, 2, 2}, 1).EqualsBuffer(Solid({0, 0, 2, 1}, 1)));
    EXPECT_FALSE(Solid({0, 0, 2, 1}, 1).EqualsBuffer(Solid({0, 0, 2, 2}, 1)));
    EXPECT_FALSE(Solid({0, 0, 2, 2}, 1).EqualsBuffer(Solid({0, 0, 2, 2}, 2)));
}

TEST(ArgbImage, CopiesAndGeometry)
{
    CArgbImage src;
    src.Create({0, 0, 4, 3});
    // Each pixel holds its own index, y * 4 + x, so the numbers expected below tell which source
    // pixel was taken.
    for (int i = 0; i < 12; ++i) src.pixels[i] = static_cast<DWORD>(i);
    CArgbImage clip;
    clip.CreateClipped(src, {2, 1, 9, 9});
    ASSERT_TRUE(SameRect(clip.rect, {2, 1, 4, 3}));
    // The request is cut to the source, leaving columns 2 and 3 of rows 1 and 2.
    EXPECT_EQ(std::vector<DWORD>(clip.pixels, clip.pixels + 4), (std::vector<DWORD>{6, 7, 10, 11}));

    CArgbImage grown = clip;
    grown.Expand(1, 0);
    ASSERT_TRUE(SameRect(grown.rect, {1, 1, 5, 3}));
    // One column of zeros is added on each side; the vertical amount 0 adds no rows.
    EXPECT_EQ(std::vector<DWORD>(grown.pixels, grown.pixels + 8), (std::vector<DWORD>{0, 6, 7, 0, 0, 10, 11, 0}));

    CArgbImage dst = Solid({3, 0, 6, 2}, 0xEE);
    dst.CopyOverlap(src);
    // Only column 3 of rows 0 and 1 is common to both images, giving source pixels 3 and 7; the
    // rest keeps 0xEE.
    EXPECT_EQ(std::vector<DWORD>(dst.pixels, dst.pixels + 6), (std::vector<DWORD>{3, 0xEE, 0xEE, 7, 0xEE, 0xEE}));

    CArgbImage scaled = Solid({0, 0, 2, 2}, 0);
    src.ScaleInto(scaled);
    // Pixels are picked, not averaged: output row 1 reads source row 1 * 3 / 2 = 1 and output
    // column 1 reads source column 1 * 4 / 2 = 2, which is pixel 6.
    EXPECT_EQ(std::vector<DWORD>(scaled.pixels, scaled.pixels + 4), (std::vector<DWORD>{0, 2, 4, 6}));

    CArgbImage swap = Solid({0, 0, 1, 1}, 0x80112233);
    swap.SwapRedBlue();
    EXPECT_EQ(swap.pixels[0], 0x80332211u);

    std::vector<DWORD> rows(4);
    // The last argument is the source row length in pixels. Flipping starts with row 2 (9, 10) and
    // ends with row 1 (5, 6).
    CopyPixelRowsFlipped(rows.data(), {1, 1, 3, 3}, src.pixels, 4);
    EXPECT_EQ(rows, (std::vector<DWORD>{9, 10, 5, 6}));
    CopyPixelRows(rows.data(), {1, 1, 3, 3}, src.pixels, 4);
    EXPECT_EQ(rows, (std::vector<DWORD>{5, 6, 9, 10}));
    const DWORD px[] = {0xFF010203, 0xFF040506, 0xFFAAAAAA, 0xFF070809};
    std::vector<BYTE> bgr(6);
    PixelsTo24Bit(bgr.data(), {0, 0, 1, 2}, px, 3);
    // With 3 pixels to a source row, the second output pixel is px[3]. The output rows are packed
    // at 3 bytes each, without padding to a multiple of 4.
    EXPECT_EQ(bgr, (std::vector<BYTE>{3, 2, 1, 9, 8, 7}));
}

TEST(ArgbImage, Record)
{
    CArgbImage img;
    img.Create({10, 10, 12, 12});
    for (int i = 0; i < 4; ++i) img.pixels[i] = 0x11223344u * static_cast<DWORD>(i + 1);
    const auto bytes = StoreBytes([&](CArchive& ar) { img.Serialize(ar); });
    // Four 4-byte rectangle edges, then four 4-byte pixels: the pixels start at byte 16.
    ASSERT_EQ(bytes.size(), 32u);
    EXPECT_EQ(bytes[16], 0x44);  // blue first
    EXPECT_EQ(bytes[19], 0x11);
    CArgbImage back;
    LoadBytes(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_TRUE(SameRect(back.rect, img.rect));
    EXPECT_TRUE(back.EqualsBuffer(img));

    std::vector<BYTE> truncated(bytes.begin(), bytes.end() - 1);
    std::vector<BYTE> inverted = bytes;
    inverted[8] = 0;  // right 0 < left 10
    std::vector<BYTE> wide = bytes;
    wide[0] = 0;
    wide[3] = 0x80;  // left = INT_MIN: the width does not fit an int
    wide[4] = 12;    // top = bottom: no pixels to promise
    // The last record ends inside the first rectangle edge.
    const std::vector<BYTE> cases[] = {truncated, inverted, wide, {1, 2, 3}};
    for (const auto& record : cases) {
        CArgbImage keep = Solid({1, 2, 3, 4}, 0xFEEDFACE);
        EXPECT_THROW(LoadBytes(record, [&](CArchive& ar) { keep.Serialize(ar); }), CArchiveException);
        // A failed load must leave the target as it was, so the rectangle and pixels may be
        // replaced only after the whole record has been read and checked.
        EXPECT_TRUE(SameRect(keep.rect, {1, 2, 3, 4}));
        EXPECT_EQ(keep.pixels[3], 0xFEEDFACEu);
    }
}

TEST(ArgbImage, SplineResampling)
{
    struct Case {
        SIZE from, to;
    };
    // The short sides matter most: one, two or three knots are too few for a full cubic, and a
    // target side of 1 has no step, since (n - 1) / (m - 1) would divide by zero.
    const Case cases[] = {{{3, 3}, {5, 5}}, {{2, 2}, {4, 4}}, {{4, 4}, {1, 3}}, {{1, 1}, {3, 2}}, {{7, 5}, {3, 9}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from.cx) + "x" + std::to_string(c.from.cy) + " to " + std::to_string(c.to.cx) +
                     "x" + std::to_string(c.to.cy));
        // Exact-size buffers, so that the sanitizer sees any read or write outside them.
        std::vector<DWORD> src(c.from.cx * c.from.cy, 0x80C0FF10u);
        std::vector<DWORD> dst(c.to.cx * c.to.cy, 0);
        ResampleArgbSpline(src.data(), dst.data(), c.from, c.to);
        // Equality is exact although results are truncated: a spline value of 15.999 for the blue
        // 0x10 would already come out as 0x0F.
        for (DWORD p : dst) EXPECT_EQ(p, 0x80C0FF10u);
    }
    // A ramp stays a ramp through the spline (a cubic reproduces a straight line).
    std::vector<DWORD> ramp(5 * 3), out(9 * 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) ramp[y * 5 + x] = 0xFF000000u | static_cast<DWORD>(x * 40 + 10);
    ResampleArgbSpline(ramp.data(), out.data(), {5, 3}, {9, 3});
    // Nine samples over five knots are 4 / 8 = 0.5 apart, so the ramp of 40 per pixel rises by 20.
    // Truncation may cost one level, hence the tolerance. Index 9 + x reads the middle row.
    for (int x = 0; x < 9; ++x) EXPECT_NEAR(static_cast<int>(out[9 + x] & 0xFF), x * 20 + 10, 1) << x;

    // Rows then columns, each channel through SplineResample, clamped and truncated.
    const int sw = 7, sh = 5, dw = 11, dh = 9;
    std::vector<DWORD> noisy(sw * sh), fast(dw * dh);
    std::uint32_t seed = 12345;
    // A fixed seed and wrapping 32-bit arithmetic give the same noise on every run, in all four
    // channels.
    for (DWORD& p : noisy) p = seed = seed * 214013u + 2531011u;
    ResampleArgbSpline(noisy.data(), fast.data(), {sw, sh}, {dw, dh});
    // Puts n knots at 0 to n - 1 and spreads m queries from the first to the last; m must be at
    // least 2. For 7 to 11 pixels the step is 6 / 10 = 0.6. The comparison below is exact, so the
    // division in double and the multiplication in float are part of the expected result.
    const auto axis = [](int n, int m, std::vector<float>& knots, std::vector<float>& queries) {
        knots.resize(n);
        queries.resize(m);
        for (int i = 0; i < n; ++i) knots[i] = static_cast<float>(i);
        const float step = static_cast<float>(static_cast<double>(n - 1) / (m - 1));
        for (int i = 0; i < m; ++i) queries[i] = static_cast<float>(i) * step;
    };
    std::vector<float> kx, qx, ky, qy;
    axis(sw, dw, kx, qx);
    axis(sh, dh, ky, qy);
    for (int ch = 0; ch < 4; ++ch) {
        // The row pass stays in unrounded, unclamped floats. Cutting an overshoot such as 260 to
        // 255 here would change what the column pass computes from it.
        std::vector<float> rows(dw * sh);
        for (int y = 0; y < sh; ++y) {
            std::vector<float> line(sw);
            for (int x = 0; x < sw; ++x) line[x] = static_cast<float>((noisy[y * sw + x] >> (8 * ch)) & 0xFF);
            SplineResample(kx.data(), line.data(), sw, qx.data(), rows.data() + y * dw, dw);
        }
        for (int x = 0; x < dw; ++x) {
            std::vector<float> column(sh), result(dh);
            for (int y = 0; y < sh; ++y) column[y] = rows[y * dw + x];
            SplineResample(ky.data(), column.data(), sh, qy.data(), result.data(), dh);
            for (int y = 0; y < dh; ++y) {
                const float v = result[y];
                const DWORD expect = v <= 0 ? 0 : v >= 255 ? 255 : static_cast<DWORD>(v);
                EXPECT_EQ((fast[y * dw + x] >> (8 * ch)) & 0xFF, expect) << x << "," << y << " channel " << ch;
            }
        }
    }

    // The not-a-knot spline through four points of a cubic is that cubic.
    const float xs[] = {0, 1, 2, 3, 4}, ys[] = {0, 1, 8, 27, 64};
    // The queries lie in the first, an inner and the last interval. The last one exposes the end
    // condition: a spline with zero curvature at its ends would miss 3.75 cubed = 52.734375.
    const float q[] = {0.5f, 2.5f, 3.75f};
    float r[3];
    SplineResample(xs, ys, 5, q, r, 3);
    EXPECT_NEAR(r[0], 0.125f, 1e-4);
    EXPECT_NEAR(r[1], 15.625f, 1e-3);
    EXPECT_NEAR(r[2], 52.734375f, 1e-3);
    // Three knots give the parabola through them.
    const float ps[] = {0, 1, 4};
    // Only two queries are used, and 2.5 lies beyond the last knot at 2, so this also requires the
    // parabola to continue outside the knots: 2.5 squared is 6.25.
    SplineResample(xs, ps, 3, q, r, 2);
    EXPECT_NEAR(r[0], 0.25f, 1e-5);
    EXPECT_NEAR(r[1], 6.25f, 1e-4);
}
