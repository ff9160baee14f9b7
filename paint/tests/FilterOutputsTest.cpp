// Every painter filter's Apply on one picture of varied colours and alphas, pinned byte for byte
// by a hash of its result: the kernels are split over threads and vector units, and a user's
// picture must come out exactly as it always did. The picture is large enough that the work is
// split into several bands.

#include "paint/FillStyle.h"
#include "paint/PainterFilter.h"
#include "panels/AdjustFilters.h"
#include "panels/ColorEmbossFilter.h"
#include "panels/FillFilter.h"
#include "panels/PainterFilters.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kW = 256;
constexpr int kH = 160;

// Gradients with detail, and every kind of alpha: clear, opaque and in between.
void FillPicture(CArgbImage& image)
{
    image.Create(RECT{0, 0, kW, kH});
    std::uint32_t noise = 987654321u;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const DWORD r = static_cast<DWORD>((x * 3 + (noise >> 28)) & 0xFF);
            const DWORD g = static_cast<DWORD>((y * 5 + x / 3) & 0xFF);
            const DWORD b = static_cast<DWORD>(((x ^ y) * 7 + (noise >> 26)) & 0xFF);
            const DWORD a = (x / 16 + y / 16) % 4 == 0 ? 0u : (x / 16 + y / 16) % 4 == 1 ? 255u : static_cast<DWORD>((x * y) & 0xFF);
            image.pixels[static_cast<std::size_t>(y) * kW + x] = a << 24 | r << 16 | g << 8 | b;
        }
}

std::uint64_t Hash(const CArgbImage& image)
{
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&h](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    };
    mix(static_cast<std::uint32_t>(image.rect.left));
    mix(static_cast<std::uint32_t>(image.rect.top));
    mix(static_cast<std::uint32_t>(image.rect.right));
    mix(static_cast<std::uint32_t>(image.rect.bottom));
    for (std::size_t i = 0, n = image.PixelCount(); i < n; ++i) mix(image.pixels[i]);
    return h;
}

// The filter's Apply with its parameter set, on the picture; the hash of work.
template <class F, class P>
std::function<std::uint64_t()> With(const P& value)
{
    return [value] {
        F filter;
        FillPicture(filter.source);
        filter.current = value;
        filter.Apply();
        return Hash(filter.work);
    };
}

template <class F>
std::function<std::uint64_t()> Plain()
{
    return [] {
        F filter;
        FillPicture(filter.source);
        filter.Apply();
        return Hash(filter.work);
    };
}

HueSaturation Adjust(int brightness, int hue, int saturation, int contrast)
{
    HueSaturation a;
    a.adjust.brightness = brightness;
    a.adjust.hue = hue;
    a.adjust.saturation = saturation;
    a.adjust.contrast = contrast;
    return a;
}

CColorEmbossStyle Emboss(int profile, float width)
{
    CColorEmbossStyle s;
    s.profile = profile;
    s.width = width;
    return s;
}

CFillStyle ColourFill(DWORD colour)
{
    CFillStyle f;
    f.type = CFillStyle::kColor;
    f.color = colour;
    return f;
}

CurveSet BentCurves()
{
    CurveSet c;
    const CFPoint master[3] = {CFPoint(0.0f, 20.0f), CFPoint(128.0f, 200.0f), CFPoint(255.0f, 240.0f)};
    c.curves[0].SetPoints(master, 3);
    const CFPoint red[2] = {CFPoint(0.0f, 255.0f), CFPoint(255.0f, 0.0f)};
    c.curves[1].SetPoints(red, 2);
    return c;
}

struct OutputCase {
    const char* name;
    std::function<std::uint64_t()> run;
    std::uint64_t hash;
};

}  // namespace

TEST(FilterOutputs, EveryFilterGivesTheBytesItAlwaysGave)
{
    const std::vector<OutputCase> cases = {
        {"Blur 1", With<CBlurFilter>(1), 0},
        {"Blur 10", With<CBlurFilter>(10), 0},
        {"Blur 50", With<CBlurFilter>(50), 0},
        {"Threshold 124", With<CThresholdFilter>(124), 0},
        {"Gamma 0", With<CGammaFilter>(0), 0},
        {"Gamma 55", With<CGammaFilter>(55), 0},
        {"Gamma 123", With<CGammaFilter>(123), 0},
        {"Color Quantize 2", With<CColorQuantizeFilter>(2), 0},
        {"Color Quantize 8", With<CColorQuantizeFilter>(8), 0},
        {"Color Quantize 255", With<CColorQuantizeFilter>(255), 0},
        {"Saturation/Hue 0 40 -30 0", With<CSaturationHueFilter>(Adjust(0, 40, -30, 0)), 0},
        {"Saturation/Hue 25 -70 60 -40", With<CSaturationHueFilter>(Adjust(25, -70, 60, -40)), 0},
        {"Brightness/Contrast 30 -20", With<CBrightnessContrastFilter>(BrightnessContrast{30, -20}), 0},
        {"Brightness/Contrast -60 75", With<CBrightnessContrastFilter>(BrightnessContrast{-60, 75}), 0},
        {"Curve Adjust", With<CCurveAdjustFilter>(BentCurves()), 0},
        {"Color Emboss", With<CColorEmbossFilter>(Emboss(0, 90.0f)), 0},
        {"Color Emboss Circle Up 12", With<CColorEmbossFilter>(Emboss(1, 12.0f)), 0},
        {"Fill", With<CFillFilter>(ColourFill(0x80336699u)), 0},
        {"Mirror", Plain<CMirrorFilter>(), 0},
        {"Flip", Plain<CFlipFilter>(), 0},
        {"Negative", Plain<CNegativeFilter>(), 0},
        {"Pesudo Color", Plain<CPseudoColorFilter>(), 0},
        {"Emboss", Plain<CEmbossFilter>(), 0},
        {"Gray", Plain<CGrayFilter>(), 0},
        {"Edge", Plain<CEdgeFilter>(), 0},
        {"Sharpen", Plain<CSharpenFilter>(), 0},
        {"Reverse Alpha", Plain<CReverseAlphaFilter>(), 0},
        {"Pencil Paint", Plain<CPencilPaintFilter>(), 0},
    };
    for (const OutputCase& c : cases) {
        const std::uint64_t got = c.run();
        EXPECT_EQ(got, c.hash) << c.name << ": 0x" << std::hex << got;
        std::printf("        {\"%s\", ..., 0x%016" PRIx64 "ull},\n", c.name, got);
    }
}
