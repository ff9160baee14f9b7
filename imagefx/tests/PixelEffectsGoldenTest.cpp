// Each per-pixel image effect at a mid setting on the golden test picture, against its stored
// PNG: exactly, or within 1 per channel for Light and Flare, whose sin and sqrt may round
// differently elsewhere. VX_UPDATE_GOLDEN=1 rewrites the goldens (look at them before they land).

#include "../../model/tests/GoldenImage.h"
#include "imagefx/BlurEffect.h"
#include "imagefx/BrightContrastEffect.h"
#include "imagefx/ColorChangeEffect.h"
#include "imagefx/ColorWipeEffect.h"
#include "imagefx/CrackEffect.h"
#include "imagefx/DissolveEffect.h"
#include "imagefx/EmbossEffect.h"
#include "imagefx/FlareEffect.h"
#include "imagefx/GrayEffect.h"
#include "imagefx/LightEffect.h"
#include "imagefx/MosaicEffect.h"
#include "imagefx/NoiseEffect.h"
#include "imagefx/RippleEffect.h"
#include "imagefx/WipeEffect.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One effect with its setting. The name is both the trace label and the golden's base name,
// tolerance is the largest difference allowed in a channel, and only the last of the renders is
// compared.
struct GoldenCase {
    const char* name;
    std::function<std::unique_ptr<CImageEffect>()> make;
    int tolerance;
    int renders = 1;  // Ripple moves on with every draw
};

// Wraps a setter into a factory, so that the table can hold effects of different classes in one
// type. The setter is captured by value because the factory runs long after this call has
// returned. Effect must be named by the caller, as it cannot be deduced from a lambda.
template <class Effect>
std::function<std::unique_ptr<CImageEffect>()> Made(std::function<void(Effect&)> set)
{
    return [set] {
        auto e = std::make_unique<Effect>();
        set(*e);
        return e;
    };
}

// The largest difference over all pixels and all four channels, alpha included: 0xFF102030 against
// 0xFE102530 gives 5, from green. It walks the length of the first picture, so the second must be
// at least as long.
int MostChannelDifference(const std::vector<DWORD>& a, const std::vector<DWORD>& b)
{
    int most = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            most = std::max(most, std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF)));
    return most;
}

std::vector<DWORD> TestPicture()
{
    const int w = golden::kPictureWidth, h = golden::kPictureHeight;
    std::vector<DWORD> picture(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) picture[static_cast<std::size_t>(y) * w + x] = golden::PicturePixel(x, y, w, h);
    return picture;
}

// Compares pixels with the stored golden within `tolerance` per channel, or rewrites the golden
// under VX_UPDATE_GOLDEN=1.
void ExpectGolden(const std::string& name, const std::vector<DWORD>& out, int w, int h, int tolerance)
{
    const std::string folder = golden::GoldenFolder(VEXALOOM_SOURCE_DIR, "imagefx");
    const std::string path = folder + "/" + name + ".png";
    const char* update = std::getenv("VX_UPDATE_GOLDEN");
    // Only the exact value 1 rewrites; with any other value, or none, the comparison runs. The
    // return leaves before the golden is read, so a new case can be stored when it has no PNG yet.
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(golden::WritePng(path, out, w, h));
        return;
    }
    std::vector<DWORD> expected;
    int ew = 0, eh = 0;
    // A failed ASSERT leaves only this helper, so the caller's loop still goes on to the remaining
    // cases.
    ASSERT_TRUE(golden::ReadPng(path, expected, ew, eh)) << path;
    // Both dimensions must agree before the pixels are compared, because the comparison indexes
    // the two buffers alike.
    ASSERT_EQ(ew, w);
    ASSERT_EQ(eh, h);
    const int most = MostChannelDifference(out, expected);
    EXPECT_LE(most, tolerance);
    // On a miss the actual picture goes to the working directory, beside nothing in the source
    // tree, so the stored golden stays as it was.
    if (most > tolerance) golden::WritePng(std::filesystem::current_path().string() + "/golden-" + name + "-actual.png", out, w, h);
}

} // namespace

TEST(PixelEffectsGoldenTest, EachEffectOnTheTestPicture)
{
    const int w = golden::kPictureWidth, h = golden::kPictureHeight;
    const std::vector<DWORD> picture = TestPicture();
    // Noise changes with the clock's second, so its golden needs a fixed instant. The effect's own
    // clock and the shared one are both held.
    CNoiseEffect::SetClockForTesting([] { return std::int64_t{1000}; });
    HoldClockSeconds(1000);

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
        {"image-wipe", Made<CWipeFx>([](CWipeFx& e) { e.blockSize = 10; e.edge = 50; e.Degree() = 50.0f; }), 0},
        {"image-dissolve", Made<CDissolveEffect>([](CDissolveEffect& e) { e.direction = 30; e.Degree() = 50.0f; }), 0},
        {"image-color-wipe", Made<CColorWipeEffect>([](CColorWipeEffect& e) {
             // Built from the source folder, so the mask is found whatever directory the test runs
             // in.
             e.mask = std::string(VEXALOOM_SOURCE_DIR) + "/resources/Wipe/Wipe5.png";
             e.Degree() = 50.0f;
         }), 0},
        {"image-crack", Made<CCrackEffect>([](CCrackEffect& e) { e.radius = 12; e.Degree() = 50.0f; }), 0},
        {"image-ripple", Made<CRippleEffect>([](CRippleEffect& e) { e.weight = 150; e.Degree() = 50.0f; }), 0, 10},
    };
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CImageEffect> effect = c.make();
        const SIZE size{w, h};
        // Prepare comes before the size query and the drawing, as the effect may work out both
        // from the source.
        ASSERT_TRUE(effect->Prepare(picture.data(), size, 0));
        SIZE outSize{0, 0};
        effect->GetOutputSize(outSize);
        // 0 x 0 is the answer of an effect that keeps the source's size; the buffer must be sized
        // from the result, not from the raw answer.
        if (outSize.cx == 0 && outSize.cy == 0) outSize = size;
        std::vector<DWORD> out(static_cast<std::size_t>(outSize.cx) * outSize.cy);
        // The same effect and buffer serve each pass, so Ripple's golden shows its tenth picture,
        // not its first.
        for (int i = 0; i < c.renders; ++i) effect->Process(picture.data(), size, out.data(), outSize);
        // Catches an effect that does nothing, which would otherwise match a golden stored from
        // the same idle run.
        EXPECT_NE(out, picture);
        ExpectGolden(c.name, out, outSize.cx, outSize.cy, c.tolerance);
    }
    // Both clocks outlive the test, so they are handed back for the tests that follow.
    HoldClockSeconds(std::nullopt);
    CNoiseEffect::SetClockForTesting(nullptr);
}

// The wipe masks of the five gradient types on the test picture's size; gradient angles may round
// one step differently elsewhere.
TEST(PixelEffectsGoldenTest, WipeGradientMasks)
{
    const int w = golden::kPictureWidth, h = golden::kPictureHeight;
    const std::vector<DWORD> picture = TestPicture();
    const char* names[] = {"wipe-mask-line", "wipe-mask-circle", "wipe-mask-arc", "wipe-mask-clock", "wipe-mask-reverse-clock"};
    // The types run without gaps from 1, which is why the name is taken at type - 1. A new type
    // needs its name at the matching place.
    for (int type = CWipeFx::kLine; type <= CWipeFx::kReverseClock; ++type) {
        SCOPED_TRACE(names[type - 1]);
        CWipeFx wipe;
        wipe.type = type;
        // Circle alone gets two repeats, so its golden also covers a frequency above 1.
        wipe.frequency = type == CWipeFx::kCircle ? 2 : 1;
        wipe.direction = 30.0f;
        ASSERT_TRUE(wipe.Prepare(picture.data(), SIZE{w, h}, 0));
        std::vector<DWORD> grey(wipe.Mask().size());
        // The multiplication copies the mask value into red, green and blue: 0x80 becomes
        // 0xFF808080, an opaque grey that a PNG can hold.
        for (std::size_t i = 0; i < grey.size(); ++i) grey[i] = 0xFF000000u | wipe.Mask()[i] * 0x010101u;
        ExpectGolden(names[type - 1], grey, w, h, 1);
    }
}
