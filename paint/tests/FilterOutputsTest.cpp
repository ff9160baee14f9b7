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

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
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
        {"Blur 1", With<CBlurFilter>(1), 0x1b9b26775d27c896ull},
        {"Blur 10", With<CBlurFilter>(10), 0x7f30b762796c8c40ull},
        {"Blur 50", With<CBlurFilter>(50), 0x96265d0b26070dc9ull},
        {"Threshold 124", With<CThresholdFilter>(124), 0x00780af3d9b85900ull},
        {"Gamma 0", With<CGammaFilter>(0), 0x9e8fa785979389c8ull},
        {"Gamma 55", With<CGammaFilter>(55), 0x3ad2586df1b74f28ull},
        {"Gamma 123", With<CGammaFilter>(123), 0x7124a15546ff5b9cull},
        {"Color Quantize 2", With<CColorQuantizeFilter>(2), 0x5997dbd6ceaf9432ull},
        {"Color Quantize 8", With<CColorQuantizeFilter>(8), 0x63782d2697f5539bull},
        {"Color Quantize 255", With<CColorQuantizeFilter>(255), 0x61bc1b36a5804890ull},
        {"Saturation/Hue 0 40 -30 0", With<CSaturationHueFilter>(Adjust(0, 40, -30, 0)), 0xc4b9cd7497eb7facull},
        {"Saturation/Hue 25 -70 60 -40", With<CSaturationHueFilter>(Adjust(25, -70, 60, -40)), 0x53e343837d5708bbull},
        {"Brightness/Contrast 30 -20", With<CBrightnessContrastFilter>(BrightnessContrast{30, -20}), 0xe01d1309ea1c71afull},
        {"Brightness/Contrast -60 75", With<CBrightnessContrastFilter>(BrightnessContrast{-60, 75}), 0xb6274ed68a528d99ull},
        {"Curve Adjust", With<CCurveAdjustFilter>(BentCurves()), 0x91f24228438bf965ull},
        {"Color Emboss", With<CColorEmbossFilter>(Emboss(0, 90.0f)), 0xfce28e236e6a6eedull},
        {"Color Emboss Circle Up 12", With<CColorEmbossFilter>(Emboss(1, 12.0f)), 0xb1df56b089286348ull},
        {"Fill", With<CFillFilter>(ColourFill(0x80336699u)), 0xfd42472dfe1e7ec8ull},
        {"Mirror", Plain<CMirrorFilter>(), 0x003df3931d25244cull},
        {"Flip", Plain<CFlipFilter>(), 0xf5e46e0dea156a6cull},
        {"Negative", Plain<CNegativeFilter>(), 0x861f4f2ed5ac4b0cull},
        {"Pesudo Color", Plain<CPseudoColorFilter>(), 0x2cb6b000b88a184full},
        {"Emboss", Plain<CEmbossFilter>(), 0x238d227cfbcf34d8ull},
        {"Gray", Plain<CGrayFilter>(), 0xc310cb11d33d02e2ull},
        {"Edge", Plain<CEdgeFilter>(), 0x1306de7c5874e252ull},
        {"Sharpen", Plain<CSharpenFilter>(), 0x60e2c66f2d7e56bbull},
        {"Reverse Alpha", Plain<CReverseAlphaFilter>(), 0x99e2341e981c7664ull},
        {"Pencil Paint", Plain<CPencilPaintFilter>(), 0x2895e26e435ee4b8ull},
    };
    for (const OutputCase& c : cases) {
        const std::uint64_t got = c.run();
        EXPECT_EQ(got, c.hash) << c.name << ": 0x" << std::hex << got;
    }
}

// One filter object works through several pictures (every selected painter in turn) and its
// preview through several values of one picture; what it keeps from one Apply to the next must
// never leak into a picture it was not made from. Each result equals a fresh filter's.
TEST(FilterOutputs, AFilterKeepsNothingFromAnotherPicture)
{
    CArgbImage first;
    FillPicture(first);
    CArgbImage second = first;
    // The same size, a few pixels apart: a cache keyed on the size alone would be fooled.
    for (int k = 0; k < 40; ++k) second.pixels[static_cast<std::size_t>(k) * 997 % second.PixelCount()] ^= 0x00A05030u;
    auto fresh = [](auto& filter, const CArgbImage& picture, const auto& value) {
        using F = std::remove_reference_t<decltype(filter)>;
        F alone;
        alone.source = picture;
        alone.current = value;
        alone.Apply();
        return Hash(alone.work);
    };
    auto check = [&](auto& filter, const auto& a, const auto& b, const char* name) {
        for (const CArgbImage* picture : {&first, &second, &first}) {
            filter.source = *picture;
            for (const auto& value : {a, b}) {
                filter.current = value;
                filter.Apply();
                EXPECT_EQ(Hash(filter.work), fresh(filter, *picture, value)) << name;
            }
        }
    };
    CColorQuantizeFilter quantize;
    check(quantize, 8, 40, "Color Quantize");
    CColorEmbossFilter emboss;
    check(emboss, Emboss(0, 90.0f), Emboss(2, 30.0f), "Color Emboss");
}
