#include "paint/SurfaceEffects.h"

#include "geometry/ArgbImage.h"
#include "geometry/ParallelRows.h"
#include "geometry/MaskImage.h"
#include "model/GradientStyle.h"
#include "model/LightingStyle.h"
#include "paint/Gradient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

DWORD Adjusted(DWORD pixel, ImageAdjust adjust)
{
    DWORD p = pixel;
    ApplyImageAdjust(&p, SIZE{1, 1}, adjust);
    return p;
}

CArgbImage Image(int w, int h, DWORD colour)
{
    CArgbImage image;
    image.Create(RECT{0, 0, w, h});
    image.Fill(colour);
    return image;
}

}  // namespace

TEST(SurfaceEffectsTest, ImageAdjustments)
{
    // Zero factors with flip: upside down, otherwise unchanged.
    std::vector<DWORD> column = {1, 2, 3};
    ImageAdjust flip;
    flip.flip = 1;
    ApplyImageAdjust(column.data(), SIZE{1, 3}, flip);
    EXPECT_EQ(column, (std::vector<DWORD>{3, 2, 1}));

    struct Case {
        DWORD in;
        float brightness, hue, saturation;
        DWORD out;
    };
    const Case cases[] = {
        {0x80336699, 100, 0, 0, 0x80FFFFFF},   // white, alpha kept
        {0x80336699, -100, 0, 0, 0x80000000},  // black, alpha kept
        {0xFFFF0000, 0, 100, 0, 0xFF00FFFF},   // red to cyan
        {0xFFFF0000, 0, -100, 0, 0xFF00FFFF},
        {0xFF808080, 0, 50, 0, 0xFF808080},    // grey keeps hue -1 and stays grey
        {0xFF808080, 0, 0, 100, 0xFF800000},   // grey given full saturation: sector 0, green clamped to 0
    };
    for (const Case& c : cases) {
        ImageAdjust a;
        a.brightness = c.brightness;
        a.hue = c.hue;
        a.saturation = c.saturation;
        EXPECT_EQ(Adjusted(c.in, a), c.out) << std::hex << c.in << " " << c.brightness << " " << c.hue;
    }
    double h, s, v;
    PixelToHsv(0xFF808080, h, s, v);
    EXPECT_EQ(h, -1.0);

    // Contrast -100: every value becomes the mean value.
    std::vector<DWORD> two = {0xFF000000, 0xFFFFFFFF};
    ImageAdjust contrast;
    contrast.contrast = -100;
    ApplyImageAdjust(two.data(), SIZE{2, 1}, contrast);
    EXPECT_EQ(two[0], 0xFF7F7F7Fu);
    EXPECT_EQ(two[1], 0xFF7F7F7Fu);
}

TEST(SurfaceEffectsTest, EasingCurves)
{
    EXPECT_FLOAT_EQ(SmoothStep(0, 1, 0.5f), 0.5f);
    EXPECT_NEAR(EaseCircleOut(0.5f), 0.8660254f, 1e-6);
    EXPECT_NEAR(EaseCircleIn(0.5f), 0.1339746f, 1e-6);
    EXPECT_FLOAT_EQ(SurfaceCurve(7, 0.25f), 0.25f);
}

TEST(SurfaceEffectsTest, ChamferSingleCell)
{
    for (int order : {0, 1}) {
        std::vector<float> field(7 * 7, 0.0f);
        field[3 * 7 + 3] = 10455.0f;
        EXPECT_FLOAT_EQ(ChamferDistanceTransform(field.data(), 7, 7, order), 41.0f);
        EXPECT_FLOAT_EQ(field[3 * 7 + 3], 41.0f);
    }
    std::vector<float> empty(25, 0.0f);
    EXPECT_EQ(ChamferDistanceTransform(empty.data(), 5, 5, 1), 0.0f);
}

namespace {

// The transform as its rule reads, one cell at a time in the order of its passes: each cell above
// 0 takes the cheapest neighbour plus the step, at once; the outer ring becomes one step, the
// second ring sees the 8 nearest cells only. The maximum takes interior values truncated.
float ChamferCellByCell(std::vector<float>& f, int w, int h, int rowOrder)
{
    const float unit = kChamferUnit, diagonal = kChamferDiagonal, knight = kChamferKnight;
    float largest = 0.0f;
    auto visit = [&](int x, int y) {
        float& cell = f[static_cast<std::size_t>(y) * w + x];
        if (!(cell > 0.0f)) return;
        if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
            cell = unit;
            largest = std::max(largest, cell);
            return;
        }
        const bool inner = x >= 2 && y >= 2 && x <= w - 3 && y <= h - 3;
        float best = 3.4e38f;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int d = dx * dx + dy * dy;
                if (d == 0 || d == 4 || d == 8 || (d == 5 && !inner)) continue;
                best = std::min(best, f[static_cast<std::size_t>(y + dy) * w + x + dx] + (d == 1 ? unit : d == 2 ? diagonal : knight));
            }
        cell = best;
        largest = std::max(largest, inner ? std::trunc(best) : best);
    };
    if (rowOrder) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) visit(x, y);
        for (int y = h - 1; y >= 0; --y)
            for (int x = w - 1; x >= 0; --x) visit(x, y);
    } else {
        for (int x = w - 1; x >= 0; --x)
            for (int y = 0; y < h; ++y) visit(x, y);
        for (int x = 0; x < w; ++x)
            for (int y = h - 1; y >= 0; --y) visit(x, y);
    }
    return largest;
}

}  // namespace

// Seeds as the bevels make them, with background holes, on fields from too small for an interior
// to wider than tall and taller than wide; a negative or not-a-number cell is background too.
TEST(SurfaceEffectsTest, ChamferGivesEveryCellWhatTheCellByCellWalkGives)
{
    const SIZE sizes[] = {{1, 1}, {3, 7}, {4, 4}, {5, 5}, {6, 9}, {37, 11}, {12, 41}, {90, 70}};
    std::uint32_t noise = 2463534242u;
    auto next = [&] {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        return noise;
    };
    for (const SIZE size : sizes)
        for (int order : {0, 1}) {
            std::vector<float> field(static_cast<std::size_t>(size.cx) * size.cy);
            for (float& v : field) {
                const std::uint32_t r = next();
                v = r % 7 == 0 ? 0.0f : 41.0f * static_cast<float>(r >> 24) / 13.0f;
                if (r % 53 == 0) v = -2.0f;
                if (r % 61 == 0) v = std::nanf("");
            }
            std::vector<float> expected = field;
            const float want = ChamferCellByCell(expected, size.cx, size.cy, order);
            const float got = ChamferDistanceTransform(field.data(), size.cx, size.cy, order);
            EXPECT_EQ(got, want) << size.cx << " x " << size.cy << " order " << order;
            EXPECT_EQ(0, std::memcmp(field.data(), expected.data(), field.size() * sizeof(float)))
                << size.cx << " x " << size.cy << " order " << order;
        }
}

// The luminance bevel with its blurs kept: a second mask of the same size is blurred afresh, and
// blurs cut short by a cancelled pass are not kept. Every result is that of a call without them.
TEST(SurfaceEffectsTest, LuminanceBevelKeepsBlursForTheirOwnMaskOnly)
{
    SurfaceLighting style;
    style.lights[0].enabled = 1;
    style.lights[0].position = CVector3f(0.5f, 0.0f, 1000.0f);
    style.width = 60.0f;
    const CArgbImage colour = Image(40, 30, 0xFFAF8F00);
    auto mask = [](int seed) {
        CMaskImage m;
        m.Create(40, 30, 0);
        for (int i = 0; i < 40 * 30; ++i) m.bits[i] = static_cast<BYTE>((i * seed) % 251);
        return m;
    };
    auto plain = [&](const CMaskImage& m) {
        CArgbImage out = Image(40, 30, 0);
        RenderLuminanceBevel(style, colour, m, out);
        return out;
    };
    const CMaskImage a = mask(7), b = mask(13);
    BevelBlurCache kept;
    {
        const std::atomic<bool> cancelled{true};
        CWorkCancelScope scope(&cancelled);
        CArgbImage out = Image(40, 30, 0);
        RenderLuminanceBevel(style, colour, a, out, &kept);
    }
    for (const CMaskImage* m : {&a, &a, &b, &a}) {
        CArgbImage out = Image(40, 30, 0);
        RenderLuminanceBevel(style, colour, *m, out, &kept);
        EXPECT_TRUE(out.EqualsBuffer(plain(*m)));
        style.width += 7.0f;
    }
}

TEST(SurfaceEffectsTest, ShadePointIdentity)
{
    ShadeLight light;
    light.position = CVector3f(5, 5, 1000);
    light.red = light.green = light.blue = 1.0f;
    const float black[3] = {0, 0, 0};
    const DWORD c = ShadePoint(0xFF336699, black, 10.0f, CVector3f(5, 5, 0), CVector3f(0, 0, 1), &light, 1,
                               CVector3f(5, 5, 500));
    EXPECT_EQ(c, 0x00336699u);
    EXPECT_EQ(ShadePoint(0xFF336699, black, 10.0f, CVector3f(5, 5, 0), CVector3f(0, 0, 1), nullptr, 0,
                         CVector3f(5, 5, 500)),
              0u);
}

TEST(SurfaceEffectsTest, BevelsAndLuminance)
{
    SurfaceLighting style;  // all lights off
    CMaskImage mask;
    mask.Create(12, 10, 255);
    CArgbImage colour = Image(12, 10, 0x80FF8040);
    CArgbImage out = Image(12, 10, 0);
    RenderLuminanceBevel(style, colour, mask, out);
    EXPECT_EQ(out.pixels[5 * 12 + 5], 0x80000000u);  // interior: black with the colour's alpha
    EXPECT_EQ(out.pixels[0], 0x80FF8040u);           // edge: the colour image

    // Narrower than 4 pixels: no interior, a copy.
    CMaskImage thin;
    thin.Create(3, 10, 255);
    CArgbImage thinColour = Image(3, 10, 0xFF102030);
    CArgbImage thinOut = Image(3, 10, 0);
    RenderLuminanceBevel(style, thinColour, thin, thinOut);
    EXPECT_TRUE(thinOut.EqualsBuffer(thinColour));

    // A width of 100 counts as 99 and still gives defined pixels.
    style.width = 100.0f;
    style.lights[0].enabled = 1;
    style.lights[0].position = CVector3f(0.5f, 0.5f, 100.0f);
    CArgbImage lit = Image(12, 10, 0);
    RenderBevelStyle(style, colour, mask, lit);
    EXPECT_EQ(lit.pixels[5 * 12 + 5] >> 24, (0x80u * 255) >> 8);  // kind 2 scales alpha by the mask
}

TEST(SurfaceEffectsTest, ContourAndHeightGradients)
{
    CGradient g;
    g.count = 2;
    g.colors[0] = 0xFF000000;
    g.colors[1] = 0xFFFFFFFF;
    g.positions[1] = 1.0f;
    CMaskImage mask;
    mask.Create(41, 41, 255);
    mask.bits[0] = 0;
    CArgbImage target = Image(41, 41, 0x12345678);
    RenderContourGradient(g, 0, target, mask);
    EXPECT_EQ(target.pixels[0], 0x12345678u);             // mask 0: untouched
    EXPECT_LT(target.pixels[1] & 0xFF, 40u);              // at the edge: the ramp's start
    EXPECT_GT(target.pixels[20 * 41 + 20] & 0xFF, 215u);  // deep inside: its end

    CMaskImage flat;
    flat.Create(41, 41, 0);
    CArgbImage h = Image(41, 41, 0);
    RenderHeightGradient(g, 0, h, mask, flat);
    EXPECT_EQ(h.pixels[20 * 41 + 20], 0xFF000000u);  // an all-zero height mask: height 0
}

TEST(SurfaceEffectsTest, DecorationStylesReachTheRenderers)
{
    CLightingStyle lighting(3);
    lighting.lights[1].enabled = 1;
    lighting.lights[1].red = 0.25f;
    const SurfaceLighting view = LightingFromStyle(lighting);
    EXPECT_EQ(view.kind, 3);
    EXPECT_EQ(view.depth, lighting.height);
    EXPECT_EQ(view.exponent, lighting.focus);
    EXPECT_EQ(view.lights[1].enabled, 1);
    EXPECT_EQ(view.lights[1].red, 0.25f);

    CGradientStyle gradient;
    gradient.profile = 1;
    CMaskImage mask;
    mask.Create(20, 20, 255);
    CArgbImage viaStyle = Image(20, 20, 0), direct = Image(20, 20, 0);
    RenderContourGradient(gradient, viaStyle, mask);
    RenderContourGradient(gradient.ramp, 1, direct, mask);
    EXPECT_TRUE(viaStyle.EqualsBuffer(direct));
}
