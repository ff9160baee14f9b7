#include "gif/ColorBoxList.h"
#include "gif/NearestColor.h"
#include "gif/PalettedImage.h"
#include "gif/tests/SyntheticFrames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

namespace {

// The colours counted one by one: what CountColors must give.
std::vector<ColorCount> CountedOneByOne(const std::vector<PixelSpan>& spans)
{
    std::map<DWORD, DWORD> counts;
    for (const PixelSpan& s : spans)
        for (std::size_t i = 0; i < s.count; ++i) ++counts[s.pixels ? s.pixels[i] & 0x00FFFFFFu : 0u];
    std::vector<ColorCount> out;
    for (const auto& [colour, count] : counts) out.push_back(static_cast<ColorCount>(colour) << 32 | count);
    return out;
}

// Pictures of every size, whole or in pieces (rows of a rectangle, runs of no pixels, empty
// runs), are counted exactly, and the working memory stays the same up to a million pixels: a
// reducing thread of a 1024 x 768 frame held a sorted copy of every pixel before.
TEST(ColorBoxList, ColoursAreCountedExactlyInAWorkingMemoryOfFixedSize)
{
    const std::vector<DWORD> photo = synth::Frame(true, 1024, 768, 3);
    const std::vector<DWORD> flat = synth::Frame(false, 640, 480, 1);
    std::vector<DWORD> everyColour(std::size_t{1} << 17);
    for (std::size_t i = 0; i < everyColour.size(); ++i) everyColour[i] = 0xFF000000u | static_cast<DWORD>(i * 97 % (1u << 24));
    std::vector<PixelSpan> rows;  // a rectangle of the photo: 300 pixels of each of 400 rows
    for (std::size_t y = 100; y < 500; ++y) rows.push_back(PixelSpan{photo.data() + y * 1024 + 50, 300});
    std::vector<PixelSpan> pieces{PixelSpan{flat.data(), 70000}, PixelSpan{nullptr, 5000}, PixelSpan{flat.data(), 0},
                                  PixelSpan{flat.data() + 70000, flat.size() - 70000}, PixelSpan{nullptr, 1}};
    struct Case {
        const char* name;
        std::vector<PixelSpan> spans;
    };
    const Case cases[] = {
        {"one pixel", {PixelSpan{photo.data(), 1}}},
        {"a small picture", {PixelSpan{photo.data(), 4096}}},
        {"a large photo", {PixelSpan{photo.data(), photo.size()}}},
        {"every pixel another colour", {PixelSpan{everyColour.data(), everyColour.size()}}},
        {"rows of a rectangle", rows},
        {"pieces and runs of no pixels", pieces},
        {"no pixels", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ColorCount> counted;
        std::vector<DWORD> scratch;
        CountColors(c.spans, counted, scratch);
        EXPECT_EQ(counted, CountedOneByOne(c.spans));
        EXPECT_LE(scratch.size() * sizeof(DWORD), std::size_t{512} * 1024);
    }
    // Past a million pixels the parts grow, so that a large picture needs no more than a few
    // merges; it is counted the same.
    {
        const std::vector<DWORD> large = synth::Frame(true, 1500, 1000, 5);
        std::vector<ColorCount> counted;
        std::vector<DWORD> scratch;
        CountColors({PixelSpan{large.data(), large.size()}}, counted, scratch);
        EXPECT_EQ(counted, CountedOneByOne({PixelSpan{large.data(), large.size()}}));
    }
    // The single run of pixels gives the same.
    std::vector<ColorCount> whole;
    std::vector<DWORD> scratch;
    CountColors(photo.data(), photo.size(), whole, scratch);
    EXPECT_EQ(whole, CountedOneByOne({PixelSpan{photo.data(), photo.size()}}));
    EXPECT_LE(scratch.size() * sizeof(DWORD), std::size_t{512} * 1024);
}

TEST(ColorBoxList, FewColoursComeBackExactlyInFirstSeenOrder)
{
    const std::vector<DWORD> px = {0xFF0C1516, 0xFF0A1414, 0xFF0C1516, 0xFF0B1414, 0xFF0A1414, 0xFF0B1414};
    CColorBoxList list(256);
    EXPECT_EQ(list.Build(px.data(), 3, 2), 3);
    DWORD pal[256];
    ASSERT_EQ(list.GetPalette(pal), 3);
    EXPECT_EQ(pal[0], 0x0C1516u);
    EXPECT_EQ(pal[1], 0x0A1414u);
    EXPECT_EQ(pal[2], 0x0B1414u);

    const std::vector<DWORD> one(9, 0xFF336699);
    CColorBoxList single(256);
    EXPECT_EQ(single.Build(one.data(), 3, 3), 1);
    ASSERT_EQ(single.GetPalette(pal), 1);
    EXPECT_EQ(pal[0], 0x336699u);

    CColorBoxList none(16);
    EXPECT_EQ(none.Build(one.data(), 0, 3), 0);
    EXPECT_EQ(none.GetPalette(pal), 0);
}

TEST(ColorBoxList, BlackAndWhiteHalvesAtTwoColours)
{
    std::vector<DWORD> px(64, 0xFF000000);
    for (std::size_t i = 32; i < 64; ++i) px[i] = 0xFFFFFFFF;
    CColorBoxList list(2);
    EXPECT_EQ(list.Build(px.data(), 8, 8), 2);
    DWORD pal[256];
    ASSERT_EQ(list.GetPalette(pal), 2);
    EXPECT_EQ(pal[0] | pal[1], 0xFFFFFFu);
    EXPECT_EQ(pal[0] & pal[1], 0u);
}

TEST(ColorBoxList, SplitsTheWidestChannelRedFirstThenGreen)
{
    struct Case {
        int redRange, greenRange, blueRange;
        int shift;  // the channel the first split cuts
    };
    for (const Case c : {Case{10, 10, 10, 16}, Case{5, 10, 10, 8}, Case{5, 9, 10, 0}}) {
        // Two pixels spanning the ranges; a maximum of 2 splits once.
        const DWORD lo = 0xFF000000 | 100u << 16 | 100u << 8 | 100u;
        const DWORD hi = 0xFF000000 | static_cast<DWORD>(100 + c.redRange) << 16 |
                         static_cast<DWORD>(100 + c.greenRange) << 8 | static_cast<DWORD>(100 + c.blueRange);
        const std::vector<DWORD> px = {lo, hi};
        CColorBoxList list(2);
        ASSERT_EQ(list.Build(px.data(), 2, 1), 2);
        for (int i = 0; i < 2; ++i) {
            const CColorBox* b = list.GetBox(i);
            const int range = c.shift == 16 ? b->maxRed - b->minRed : c.shift == 8 ? b->maxGreen - b->minGreen : b->maxBlue - b->minBlue;
            EXPECT_EQ(range, 0) << c.redRange << "/" << c.greenRange << "/" << c.blueRange;
        }
    }
}

TEST(ColorBoxList, ManyColoursGiveTheMaximumInAscendingVolume)
{
    std::vector<DWORD> px;
    for (DWORD r = 0; r < 64; ++r)
        for (DWORD g = 0; g < 64; ++g) px.push_back(0xFF000000 | r * 4 << 16 | g * 4 << 8 | ((r ^ g) * 4));
    CColorBoxList list(256);
    EXPECT_EQ(list.Build(px.data(), 64, 64), 256);
    for (int i = 1; i < list.GetCount(); ++i) EXPECT_LE(list.GetBox(i - 1)->GetVolume(), list.GetBox(i)->GetVolume());
    DWORD pal[256];
    EXPECT_EQ(list.GetPalette(pal), 256);
}

TEST(Dither, StrengthZeroMapsToTheNearestEntry)
{
    const DWORD pal[3] = {0x000000, 0x808080, 0xFFFFFF};
    std::vector<DWORD> px;
    for (int i = 0; i < 40; ++i) px.push_back(0xFF000000 | static_cast<DWORD>(i * 6) * 0x010101u);
    const std::vector<DWORD> source = px;
    auto img = CreatePalettedImage(px.data(), 8, 5, 8, 3, pal, 0.0f);
    ASSERT_TRUE(img->IsValid());
    EXPECT_EQ(img->GetColorLimit(), 3);
    EXPECT_EQ(px, source) << "nothing spread";
    for (LONG y = 0; y < 5; ++y)
        for (LONG x = 0; x < 8; ++x) {
            const int v = static_cast<int>(source[static_cast<std::size_t>(y) * 8 + x] & 0xFF);
            const int want = v < 64 ? 0 : v <= 191 ? 1 : 2;  // nearest of 0, 128, 255 (first of equals)
            EXPECT_EQ(img->GetPixelIndex(x, 4 - y), want) << v;
        }
}

TEST(Dither, FullStrengthKeepsTheMeanAndTheCountLimit)
{
    // A mid grey between black and white dithers to about half white pixels.
    std::vector<DWORD> px(32 * 32, 0xFF808080);
    const DWORD bw[2] = {0x000000, 0xFFFFFF};
    auto img = CreatePalettedImage(px.data(), 32, 32, 1, 2, bw, 1.0f);
    int white = 0;
    for (LONG y = 0; y < 32; ++y)
        for (LONG x = 0; x < 32; ++x) white += img->GetPixelIndex(x, y);
    EXPECT_NEAR(white, 512, 40);

    // 1 x 1: converted, nothing spread.
    DWORD single = 0xFF404040;
    auto tiny = CreatePalettedImage(&single, 1, 1, 1, 2, bw, 1.0f);
    EXPECT_EQ(single, 0xFF404040u);
    EXPECT_EQ(tiny->GetPixelIndex(0, 0), 0);

    // Colour count 5 at 8 bits never writes an index above 4.
    DWORD pal[256] = {};
    for (int i = 0; i < 256; ++i) pal[i] = static_cast<DWORD>(i) * 0x010101u;
    std::vector<DWORD> ramp;
    for (int i = 0; i < 64 * 16; ++i) ramp.push_back(0xFF000000 | static_cast<DWORD>((i * 7) & 0xFF) * 0x010101u);
    auto five = CreatePalettedImage(ramp.data(), 64, 16, 8, 5, pal, 1.0f);
    for (LONG y = 0; y < 16; ++y)
        for (LONG x = 0; x < 64; ++x) ASSERT_LE(five->GetPixelIndex(x, y), 4);
    EXPECT_EQ(five->GetPaletteColor(5), 0u) << "entries past the count stay 0";
}

TEST(Dither, TheBottomRowIsProcessedFirstLeftToRight)
{
    // With strength 1 the bottom-left grey (96) becomes black and sends +42 to its right
    // neighbour, which (138) becomes white and sends -117: the top-left grey (120) gets
    // 96 * 5/16 - 117 * 3/16 = +9 and turns white only because the bottom row went first.
    std::vector<DWORD> px = {0xFF787878, 0xFF787878,   // top row
                             0xFF606060, 0xFF606060};  // bottom row
    const std::vector<DWORD> given = px;
    const DWORD bw[2] = {0x000000, 0xFFFFFF};
    auto img = CreatePalettedImage(px.data(), 2, 2, 1, 2, bw, 1.0f);
    EXPECT_EQ(img->GetPixelIndex(0, 0), 0);  // bottom-left
    EXPECT_EQ(img->GetPixelIndex(1, 0), 1);
    EXPECT_EQ(img->GetPixelIndex(0, 1), 1);  // top-left
    EXPECT_EQ(img->GetPixelIndex(1, 1), 0);
    EXPECT_EQ(px, given) << "the pixels are only read";
}

std::vector<BYTE> Indices(const CDibImage& image)
{
    std::vector<BYTE> out;
    for (LONG y = 0; y < image.GetHeight(); ++y)
        for (LONG x = 0; x < image.GetWidth(); ++x) out.push_back(image.GetPixelIndex(x, y));
    return out;
}

TEST(Dither, PicturesOfFewerBitsHoldTheIndicesAByteWidePictureGets)
{
    // Rows of 1 and 4 bits a pixel are packed once mapped; odd widths leave a part byte at the end.
    DWORD pal[16];
    for (int i = 0; i < 16; ++i) pal[i] = static_cast<DWORD>(i * 17) * 0x010203u & 0xFFFFFFu;
    for (const int bits : {1, 4})
        for (const LONG width : {1, 7, 33}) {
            const LONG height = 5;
            std::vector<DWORD> px;
            for (LONG i = 0; i < width * height; ++i) px.push_back(0xFF000000 | static_cast<DWORD>((i * 37) & 0xFF) * 0x010101u);
            const int n = 1 << bits;
            auto packed = CreatePalettedImage(px.data(), width, height, bits, n, pal, 0.8f);
            auto wide = CreatePalettedImage(px.data(), width, height, 8, n, pal, 0.8f);
            EXPECT_EQ(Indices(*packed), Indices(*wide)) << bits << " bits, width " << width;
        }
}

TEST(Dither, AKeptSearchFollowsItsPaletteAcrossPictures)
{
    // A search kept with a palette (a frame's own, reduced again at another strength) must
    // give what a fresh one gives, and notice when the palette has changed under it, also
    // with the count unchanged.
    constexpr int kW = 40, kH = 30;
    const std::vector<DWORD> photo = synth::Frame(true, kW, kH, 3);
    CColorBoxList boxes(64);
    boxes.Build(photo.data(), kW, kH);
    DWORD a[256] = {};
    const int n = boxes.GetPalette(a);
    ASSERT_GT(n, 32);
    DWORD b[256];
    std::copy(a, a + 256, b);
    b[5] ^= 0x203040;
    b[n - 1] = a[0];  // a repeated entry: ties go to the lower one
    struct Step {
        const DWORD* palette;
        float strength;
    } steps[] = {{a, 1.0f}, {a, 0.0f}, {a, 0.5f}, {b, 0.5f}, {b, 1.0f}, {a, 1.0f}};
    CNearestColor kept;
    for (const Step& s : steps) {
        CNearestColor fresh;
        auto got = CreatePalettedImage(photo.data(), kW, kH, 8, n, s.palette, s.strength, &kept);
        auto want = CreatePalettedImage(photo.data(), kW, kH, 8, n, s.palette, s.strength, &fresh);
        EXPECT_EQ(Indices(*got), Indices(*want)) << (s.palette == a ? "a " : "b ") << s.strength;
    }
}

TEST(Dither, StrengthsOutOfRangeSpreadAllOrNothing)
{
    // A project file can hold any dither degree. A weight past 255 clamps as 255 does, so every
    // huge strength dithers alike; one below zero or not a number spreads nothing.
    constexpr int kW = 24, kH = 16;
    const std::vector<DWORD> photo = synth::Frame(true, kW, kH, 1);
    DWORD pal[8];
    for (int i = 0; i < 8; ++i) pal[i] = static_cast<DWORD>(i * 36) * 0x010101u;
    auto indices = [&](float strength) { return Indices(*CreatePalettedImage(photo.data(), kW, kH, 4, 8, pal, strength)); };
    const std::vector<BYTE> saturated = indices(1.0e7f), none = indices(0.0f);
    EXPECT_NE(saturated, none);
    EXPECT_EQ(indices(1.0e30f), saturated);
    EXPECT_EQ(indices(std::numeric_limits<float>::infinity()), saturated);
    for (const float s : {-1.0f, -1.0e30f, std::nanf("")}) EXPECT_EQ(indices(s), none) << s;
}

}  // namespace
