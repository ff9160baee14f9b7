// Each per-pixel image effect at a mid setting on the golden test picture, against its stored
// PNG: exactly, or within 1 per channel for Light and Flare, whose sin and sqrt may round
// differently elsewhere. VX_UPDATE_GOLDEN=1 rewrites the goldens (look at them before they land).

#include "../../model/tests/GoldenImage.h"
#include "imagefx/BlurEffect.h"
#include "imagefx/BrightContrastEffect.h"
#include "imagefx/ColorChangeEffect.h"
#include "imagefx/EmbossEffect.h"
#include "imagefx/FlareEffect.h"
#include "imagefx/GrayEffect.h"
#include "imagefx/LightEffect.h"
#include "imagefx/MosaicEffect.h"
#include "imagefx/NoiseEffect.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct GoldenCase {
    const char* name;
    std::function<std::unique_ptr<CImageEffect>()> make;
    int tolerance;
};

template <class Effect>
std::function<std::unique_ptr<CImageEffect>()> Made(std::function<void(Effect&)> set)
{
    return [set] {
        auto e = std::make_unique<Effect>();
        set(*e);
        return e;
    };
}

int MostChannelDifference(const std::vector<DWORD>& a, const std::vector<DWORD>& b)
{
    int most = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            most = std::max(most, std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF)));
    return most;
}

} // namespace

TEST(PixelEffectsGoldenTest, EachEffectOnTheTestPicture)
{
    const int w = golden::kPictureWidth, h = golden::kPictureHeight;
    std::vector<DWORD> picture(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) picture[static_cast<std::size_t>(y) * w + x] = golden::PicturePixel(x, y, w, h);
    CNoiseEffect::SetClockForTesting([] { return std::int64_t{1000}; });

    const GoldenCase cases[] = {
        {"image-light", Made<CLightEffect>([](CLightEffect& e) { e.Parameters().position = 50.0f; }), 1},
        {"image-blur", Made<CBlurEffect>([](CBlurEffect& e) { e.direction = 30.0f; e.Degree() = 6.0f; }), 0},
        {"image-color-change", Made<CColorChangeEffect>([](CColorChangeEffect& e) { e.Hue() = 120.0f; }), 0},
        {"image-gray", Made<CGrayEffect>([](CGrayEffect& e) { e.Degree() = 50.0f; }), 0},
        {"image-emboss", Made<CEmbossEffect>([](CEmbossEffect& e) { e.Degree() = 50.0f; }), 0},
        {"image-bright-contrast",
         Made<CBrightContrastEffect>([](CBrightContrastEffect& e) { e.Light() = 20.0f; e.Contrast() = 50.0f; }), 0},
        {"image-noise", Made<CNoiseEffect>([](CNoiseEffect& e) { e.Degree() = 50.0f; }), 0},
        {"image-flare", Made<CFlareEffect>([](CFlareEffect& e) { e.Degree() = 50.0f; }), 1},
        {"image-mosaic", Made<CMosaicEffect>([](CMosaicEffect& e) { e.Degree() = 50.0f; }), 0},
    };
    const std::string folder = golden::GoldenFolder(VEXALOOM_SOURCE_DIR, "imagefx");
    const char* update = std::getenv("VX_UPDATE_GOLDEN");
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CImageEffect> effect = c.make();
        const SIZE size{w, h};
        std::vector<DWORD> out(picture.size());
        ASSERT_TRUE(effect->Prepare(picture.data(), size, 0));
        effect->Process(picture.data(), size, out.data(), size);
        EXPECT_NE(out, picture);
        const std::string path = folder + "/" + c.name + ".png";
        if (update && std::string(update) == "1") {
            std::filesystem::create_directories(folder);
            ASSERT_TRUE(golden::WritePng(path, out, w, h));
            continue;
        }
        std::vector<DWORD> expected;
        int ew = 0, eh = 0;
        ASSERT_TRUE(golden::ReadPng(path, expected, ew, eh)) << path;
        ASSERT_EQ(ew, w);
        ASSERT_EQ(eh, h);
        const int most = MostChannelDifference(out, expected);
        EXPECT_LE(most, c.tolerance);
        if (most > c.tolerance) golden::WritePng(std::filesystem::current_path().string() + "/golden-" + c.name + "-actual.png", out, w, h);
    }
    CNoiseEffect::SetClockForTesting(nullptr);
}
