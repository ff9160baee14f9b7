// The vector pixel loops: the AVX2 and AVX-512 builds write the same bytes as the portable one,
// and all follow the plain per-pixel arithmetic they stand for.

#include "geometry/OverlayDraw.h"
#include "geometry/RgbToHsv.h"
#include "imagefx/ColorChangeEffect.h"
#include "imagefx/FlareEffect.h"
#include "imagefx/NoiseEffect.h"
#include "imagefx/PixelMath.h"
#include "imagefx/VectorLoops.h"
#include "platform/RandomGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Random colours with every fourth pixel a grey or a pure extreme, and some transparent ones.
std::vector<DWORD> Mixed(int w, int h)
{
    // A fixed seed gives the same picture for a given size on each call, so a failing pixel can be
    // found again.
    CRandomGenerator random(77);
    std::vector<DWORD> p(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < p.size(); ++i) {
        const DWORD rgb = (static_cast<DWORD>(random.Next()) << 9 ^ static_cast<DWORD>(random.Next())) & 0xFFFFFFu;
        const DWORD extremes[] = {0x000000u, 0xFFFFFFu, 0x808080u, 0xFF0000u, 0x00FFFFu, 0x0000FFu};
        // Pixels 3, 7 and 11 take the first three extremes, and pixel 27 starts the six again.
        const DWORD colour = i % 4 == 3 ? extremes[(i / 4) % 6] : rgb;
        // The transparent test comes first: pixel 12 is a multiple of 3 but has remainder 5 by 7,
        // so its alpha is 0. Pixel 0 gets 0x80 and pixel 1 gets 0xFF.
        const DWORD alpha = i % 7 == 5 ? 0u : (i % 3 == 0 ? 0x80u : 0xFFu);
        p[i] = alpha << 24 | colour;
    }
    return p;
}

// The effect over a destination two pixels wider than the source, whose margin must stay as it was.
std::vector<DWORD> RunWide(CImageEffect& effect, const std::vector<DWORD>& source, int w, int h)
{
    const SIZE size{w, h}, wide{w + 2, h};
    // The filler marks untouched pixels. A loop that writes a whole vector at the end of a row
    // spills into the margin and destroys it.
    std::vector<DWORD> out(static_cast<std::size_t>(w + 2) * h, 0xDEADBEEF);
    effect.Prepare(source.data(), size, 0);
    effect.Process(source.data(), size, out.data(), wide);
    for (int y = 0; y < h; ++y) {
        // With w = 13 the rows are 15 apart, so the margin of row 1 is entries 28 and 29.
        EXPECT_EQ(out[static_cast<std::size_t>(y) * (w + 2) + w], 0xDEADBEEFu) << y;
        EXPECT_EQ(out[static_cast<std::size_t>(y) * (w + 2) + w + 1], 0xDEADBEEFu) << y;
    }
    return out;
}

std::vector<DWORD> RunAt(LoopBuild build, CImageEffect& effect, const std::vector<DWORD>& source, int w, int h)
{
    // The limit is global. It is put back to the widest build below, or the tests that follow
    // would run on the narrower loops.
    LimitLoopsForTesting(build);
    std::vector<DWORD> out = RunWide(effect, source, w, h);
    LimitLoopsForTesting(LoopBuild::avx512);
    return out;
}

// Holds a maker instead of an effect, so each size starts with a new one that carries nothing over
// from the last.
struct Case {
    const char* name;
    std::function<std::unique_ptr<CImageEffect>()> make;
};

template <class Effect>
std::function<std::unique_ptr<CImageEffect>()> Made(std::function<void(Effect&)> set)
{
    // The setter is captured by value because the maker outlives this call.
    return [set] {
        auto effect = std::make_unique<Effect>();
        set(*effect);
        return std::unique_ptr<CImageEffect>(std::move(effect));
    };
}

} // namespace

TEST(VectorLoopsTest, BothBuildsWriteTheSameBytes)
{
    // The noise is seeded from the clock. Holding it still gives each build the same draws;
    // otherwise the outputs would differ for that reason alone.
    CNoiseEffect::SetClockForTesting([] { return std::int64_t{4242}; });
    // Beside ordinary settings stand those where builds part most easily: a hue just short of a
    // full negative turn, and degrees too large for an integer or infinite, where scalar and
    // vector conversions have to agree.
    const Case cases[] = {
        {"hue 120", Made<CColorChangeEffect>([](CColorChangeEffect& e) { e.Hue() = 120.0f; })},
        {"hue -250 sat 50 value -20", Made<CColorChangeEffect>([](CColorChangeEffect& e) {
             e.Hue() = -250.0f;
             e.Saturation() = 50.0f;
             e.Value() = -20.0f;
         })},
        {"hue 359.9 sat -30 value 70", Made<CColorChangeEffect>([](CColorChangeEffect& e) {
             e.Hue() = 359.9f;
             e.Saturation() = -30.0f;
             e.Value() = 70.0f;
         })},
        {"hue -359.99997", Made<CColorChangeEffect>([](CColorChangeEffect& e) { e.Hue() = -359.99997f; })},
        {"noise 50", Made<CNoiseEffect>([](CNoiseEffect& e) { e.Degree() = 50.0f; })},
        {"noise 1e30", Made<CNoiseEffect>([](CNoiseEffect& e) { e.Degree() = 1e30f; })},
        {"noise -inf", Made<CNoiseEffect>([](CNoiseEffect& e) { e.Degree() = -INFINITY; })},
        {"flare 50", Made<CFlareEffect>([](CFlareEffect& e) { e.Degree() = 50.0f; })},
        {"flare 13 red", Made<CFlareEffect>([](CFlareEffect& e) {
             e.Degree() = 13.0f;
             e.colour = 0xFFFF2000;
         })},
        {"flare 1e30", Made<CFlareEffect>([](CFlareEffect& e) { e.Degree() = 1e30f; })},
    };
    // Widths that end rows inside a group of four and of eight; even and odd sides (Flare works
    // out one quarter of its circle and mirrors it), and no rows at all.
    const SIZE sizes[] = {{1, 1}, {13, 5}, {64, 9}, {10, 6}, {5, 0}};
    for (const Case& c : cases)
        for (const SIZE& size : sizes) {
            const std::vector<DWORD> source = Mixed(size.cx, size.cy);
            std::unique_ptr<CImageEffect> effect = c.make();
            // The portable result is the reference. The same effect object then runs the other
            // builds, so Prepare has to start afresh each time.
            const std::vector<DWORD> portable = RunAt(LoopBuild::portable, *effect, source, size.cx, size.cy);
            // Every wider build this processor offers.
            for (LoopBuild build : {LoopBuild::avx2, LoopBuild::avx512}) {
                // Relies on the builds being declared from narrow to wide. Loops the processor
                // lacks are passed over, so such a machine checks fewer builds.
                if (build > OfferedLoopBuild()) continue;
                EXPECT_EQ(RunAt(build, *effect, source, size.cx, size.cy), portable)
                    << c.name << " " << size.cx << "x" << size.cy << " build " << static_cast<int>(build);
            }
        }
    // The clock is shared by all noise effects, so the fixed one must not stay behind.
    CNoiseEffect::SetClockForTesting(nullptr);
}

TEST(VectorLoopsTest, ColorChangeFollowsTheHsvRoundTripForEveryColour)
{
    // Every colour with channels in steps of 3 (0 to 255), in one tall picture.
    std::vector<DWORD> colours;
    for (int r = 0; r < 256; r += 3)
        for (int g = 0; g < 256; g += 3)
            for (int b = 0; b < 256; b += 3) colours.push_back(PackArgb(255, r, g, b));
    // Steps of 3 give 86 values per channel and 86 x 86 x 86 = 636056 colours. A width of 86
    // divides that into 7396 full rows, so no colour is left out.
    const int w = 86, h = static_cast<int>(colours.size()) / w;
    struct Turn {
        float hue, saturation, value;
    };
    // Turns with no saturation or value shift take a shorter path than shifted ones.
    for (const Turn& t : {Turn{120.0f, 0.0f, 0.0f}, Turn{-97.5f, 0.0f, 0.0f}, Turn{-300.0f, 40.0f, -60.0f}}) {
        CColorChangeEffect effect;
        effect.Hue() = t.hue;
        effect.Saturation() = t.saturation;
        effect.Value() = t.value;
        const std::vector<DWORD> out = RunWide(effect, colours, w, h);
        // One turn is enough, since the shifts stay within 1 either way: 0.3 - 0.6 = -0.3 becomes
        // 0.7. Exactly 1 stays 1 and does not become 0.
        const auto wrap = [](float x) { return x < 0.0f ? x + 1.0f : (x > 1.0f ? x - 1.0f : x); };
        for (int i = 0; i < w * h; ++i) {
            const DWORD p = colours[static_cast<std::size_t>(i)];
            float hue, s, v;
            RgbToHsv(ChannelR(p) * 0.003921569f, ChannelG(p) * 0.003921569f, ChannelB(p) * 0.003921569f, hue, s, v);
            // fmod keeps the sign of its first argument: hue 30 turned by -300 gives -270, and the
            // next line brings it to 90.
            hue = std::fmod(hue + t.hue, 360.0f);
            if (hue < 0.0f) hue += 360.0f;
            float r = 0.0f, g = 0.0f, b = 0.0f;
            HsvToRgb(hue, wrap(s + t.saturation * 0.01f), wrap(v + t.value * 0.01f), r, g, b);
            // The casts cut off the fraction, so 127.5 becomes 127. A loop that rounds to nearest
            // would differ here.
            const DWORD expected = PackArgb(255, static_cast<int>(r * 255.0f), static_cast<int>(g * 255.0f), static_cast<int>(b * 255.0f));
            // Turns the running index into a place in the wider output: with rows 88 apart, pixel
            // 87 is row 1, column 1, at entry 89.
            ASSERT_EQ(out[static_cast<std::size_t>(i / w) * (w + 2) + i % w], expected) << std::hex << p << " " << t.hue;
        }
    }
}

TEST(VectorLoopsTest, NoiseTakesThreeDrawsPerPixelInReadingOrder)
{
    CNoiseEffect::SetClockForTesting([] { return std::int64_t{99}; });
    // Eleven pixels end a row inside a group of eight, so draws made for unused lanes would shift
    // the values of the next row.
    const int w = 11, h = 4;
    const std::vector<DWORD> source = Mixed(w, h);
    CNoiseEffect effect;
    effect.Degree() = 30.0f;
    const std::vector<DWORD> out = RunWide(effect, source, w, h);
    // The same seed as the fixed clock, so this generator repeats the effect's draws one by one.
    CRandomGenerator random(99);
    // The degree is a percentage of the channel range: 30 gives 76.5. A draw of 0 then moves a
    // channel by -38.25, cut to -38.
    const float d = 30.0f * 2.55f;
    for (int i = 0; i < w * h; ++i) {
        const DWORD p = source[static_cast<std::size_t>(i)];
        int moved[3];
        const int channels[3] = {ChannelR(p), ChannelG(p), ChannelB(p)};
        // Red, green, blue is the order of the draws, and transparent pixels take their three as
        // well; skipping them would put all later pixels out of step.
        for (int c = 0; c < 3; ++c)
            moved[c] = ClampByte(channels[c] + static_cast<int>(d * (static_cast<float>(random.Next()) * 0.00003051851f - 0.5f)));
        // Alpha passes through unchanged.
        ASSERT_EQ(out[static_cast<std::size_t>(i / w) * (w + 2) + i % w], PackArgb(ChannelA(p), moved[0], moved[1], moved[2])) << i;
    }
    CNoiseEffect::SetClockForTesting(nullptr);
}
