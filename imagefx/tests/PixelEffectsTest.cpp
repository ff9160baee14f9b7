// The per-pixel image effects' arithmetic, keys and records.

#include "imagefx/BlurEffect.h"
#include "imagefx/BrightContrastEffect.h"
#include "imagefx/ColorChangeEffect.h"
#include "imagefx/EmbossEffect.h"
#include "imagefx/FlareEffect.h"
#include "imagefx/GrayEffect.h"
#include "imagefx/ImageEffectRegistry.h"
#include "imagefx/LightEffect.h"
#include "imagefx/MosaicEffect.h"
#include "imagefx/NoiseEffect.h"
#include "imagefx/PixelMath.h"
#include "imagefx/PointTable.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// Prepares and draws once at the source's own size, so it suits effects that do not resize. The
// output starts as a marker value, which makes a pixel the effect failed to write stand out.
std::vector<DWORD> Apply(CImageEffect& effect, const std::vector<DWORD>& source, int w, int h)
{
    const SIZE size{w, h};
    std::vector<DWORD> out(source.size(), 0xDEADBEEF);
    effect.Prepare(source.data(), size, 0);
    effect.Process(source.data(), size, out.data(), size);
    return out;
}

// Suits effects whose result depends on the pixel alone; with a 1 x 1 picture there are no
// neighbours to mix in.
DWORD Apply1(CImageEffect& effect, DWORD pixel)
{
    return Apply(effect, {pixel}, 1, 1)[0];
}

std::vector<DWORD> Flat(int w, int h, DWORD colour)
{
    return std::vector<DWORD>(static_cast<std::size_t>(w) * h, colour);
}

// A photo-like opaque picture: smooth ramps with some texture.
std::vector<DWORD> Picture(int w, int h)
{
    // Width and height must be at least 2, because the ramps divide by w - 1 and h - 1. At w = 40,
    // red runs from 0 at x = 0 over 130 at x = 20 to 255 at x = 39.
    std::vector<DWORD> p(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p[static_cast<std::size_t>(y) * w + x] =
                PackArgb(255, x * 255 / (w - 1), y * 255 / (h - 1), ((x * 7) ^ (y * 13)) & 0xFF);
    return p;
}

std::size_t StoredBytes(CImageEffect& effect)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    effect.Serialize(ar);
    // Closed before the length is read, so that buffered bytes are in the count.
    ar.Close();
    return static_cast<std::size_t>(file.GetLength());
}

// Stores `from`, loads into `to`, and says whether the parameters compare equal.
bool RoundTrips(CImageEffect& from, CImageEffect& to)
{
    // Compares the key parameters only. Values an effect keeps outside them, such as Blur's
    // direction or Light's style, must be checked by the caller on the loaded effect.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        from.Serialize(ar);
    }
    // Writing left the position at the end; loading has to start from the first byte.
    file.Seek(0, CFile::begin);
    {
        CArchive ar(&file, CArchive::load);
        to.Serialize(ar);
    }
    return to.GetParams().IsEqual(from.GetParams()) == 1;
}

int MaxChannelDifference(DWORD a, DWORD b)
{
    int most = 0;
    for (int shift = 0; shift < 32; shift += 8)
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return most;
}

} // namespace

TEST(PixelEffectsTest, GrayMixesTowardsTheAverageAndKeepsAlpha)
{
    // The average of pure red is 255 / 3 = 85, or 0x55. At Degree 4 the shares are 244.8 of the
    // pixel and 3.4 of the average; cut one by one they give 244 + 3 = 247, or 0xF7, while cutting
    // the sum 248.2 would give 0xF8. A change in the rounding shows in this case first.
    struct Case {
        float degree;
        DWORD in, out;
    };
    const Case cases[] = {
        {4.0f, 0xFFFF0000, 0xFFF70303},
        {100.0f, 0xFFFF0000, 0xFF555555},
        {100.0f, 0x40FF0000, 0x40555555},
        {0.0f, 0x12345678, 0x12345678},
    };
    for (const Case& c : cases) {
        CGrayEffect gray;
        gray.Degree() = c.degree;
        EXPECT_EQ(Apply1(gray, c.in), c.out) << c.degree;
    }
    CGrayEffect gray;
    const float presets[3] = {100.0f, 100.0f, 0.0f};
    for (int kind = 0; kind < 3; ++kind) {
        gray.GetParams().SetPreset(kind);
        EXPECT_EQ(gray.GetDegree(), presets[kind]);
    }
}

TEST(PixelEffectsTest, BrightContrastMovesEachChannelAroundMiddleGrey)
{
    // The results fit (in - 128) x (1 + contrast / 100) + 128 + 1.28 x light, clamped to 0..255
    // and cut to a whole number. Contrast 100 turns 200 into 272, which clamps to 255; contrast
    // -100 removes the input altogether and leaves 128 + 25.6 = 153.6, stored as 153 or 0x99.
    struct Case {
        float light, contrast;
        DWORD in, out;
    };
    const Case cases[] = {
        {0.0f, 100.0f, 0xFF64C880, 0xFF48FF80},   // 100 -> 72, 200 -> 255, 128 stays
        {-100.0f, 0.0f, 0x80808080, 0x80000000},  // middle grey to 0
        {20.0f, -100.0f, 0xFF00FF7F, 0xFF999999}, // flattened to the offset 153.6
    };
    for (const Case& c : cases) {
        CBrightContrastEffect effect;
        effect.Light() = c.light;
        effect.Contrast() = c.contrast;
        EXPECT_EQ(Apply1(effect, c.in), c.out) << c.light << " " << c.contrast;
    }
    // A picture large enough for the table of green and blue pairs, holding every pair: each
    // row, small enough for three single lookups, gives the same pixels alone.
    {
        // 512 x 512 is 4 x 65536 pixels, so the low 16 bits of the index run through each green
        // and blue pair four times, with other reds and alphas mixed in.
        const int w = 512, h = 512;
        std::vector<DWORD> big(static_cast<std::size_t>(w) * h);
        for (std::size_t i = 0; i < big.size(); ++i)
            big[i] = static_cast<DWORD>((i * 2654435761u) & 0xFF000000u) | static_cast<DWORD>(((i >> 16) * 97 + (i & 0xFF)) & 0xFF) << 16 |
                     static_cast<DWORD>(i & 0xFFFF);
        ASSERT_GE(static_cast<long long>(w) * h, CPointTable::kPairTablePixels);
        CBrightContrastEffect effect;
        effect.Light() = 20.0f;
        effect.Contrast() = 50.0f;
        const std::vector<DWORD> whole = Apply(effect, big, w, h);
        for (int y = 0; y < h; ++y) {
            const std::vector<DWORD> row(big.begin() + y * w, big.begin() + (y + 1) * w);
            const std::vector<DWORD> alone = Apply(effect, row, w, 1);
            ASSERT_TRUE(std::equal(alone.begin(), alone.end(), whole.begin() + y * w)) << "row " << y;
        }
    }
    // Stepping stops at the upper end once and then wraps to the lower: 99, 100, -100.
    CBrightContrastEffect effect;
    effect.Contrast() = 99.0f;
    effect.Step();
    EXPECT_EQ(effect.Contrast(), 100.0f);
    effect.Step();
    EXPECT_EQ(effect.Contrast(), -100.0f);
}

TEST(PixelEffectsTest, ColorChangeTurnsTheHue)
{
    // A turn of 120 degrees takes red to green. White, black and grey have no saturation, so a
    // turn leaves them alone, and alpha passes through in each case.
    struct Case {
        float hue, saturation;
        DWORD in, out;
    };
    const Case cases[] = {
        {120.0f, 0.0f, 0xFFFF0000, 0xFF00FF00},
        {120.0f, 0.0f, 0x80FFFFFF, 0x80FFFFFF},
        {120.0f, 0.0f, 0xFF000000, 0xFF000000},
        {200.0f, 0.0f, 0xFF808080, 0xFF808080}, // grey keeps hue 0
        // Saturation 0.8 (255, 51, 51) plus 0.5 wraps to 0.3: (255, 178, 178).
        {0.0f, 50.0f, 0xFFFF3333, 0xFFFFB2B2},
    };
    for (const Case& c : cases) {
        CColorChangeEffect effect;
        effect.Hue() = c.hue;
        effect.Saturation() = c.saturation;
        EXPECT_EQ(Apply1(effect, c.in), c.out) << c.hue << " " << c.saturation;
    }
    // A hue from a file far outside one turn still writes every pixel: 1000 = 280 + 2 turns.
    CColorChangeEffect far, near;
    far.Hue() = 1000.0f;
    near.Hue() = 280.0f;
    EXPECT_EQ(Apply1(far, 0xFFFF0000), Apply1(near, 0xFFFF0000));
    // NaN compares false with any bound, so a range check by comparison alone lets it through. The
    // pixel must come out unturned.
    far.Hue() = NAN;
    EXPECT_EQ(Apply1(far, 0xFFFF0000), 0xFFFF0000u);
}

TEST(PixelEffectsTest, BlurAveragesAlongItsDirection)
{
    const std::vector<DWORD> row = {0xFF000000, 0xFF640000, 0xFFC80000};
    // The radius is the whole part of Degree, so anything below 1 leaves the picture as it is.
    for (float degree : {0.0f, 0.9f}) {
        CBlurEffect blur;
        blur.Degree() = degree;
        EXPECT_EQ(Apply(blur, row, 3, 1), row) << degree;
    }
    CBlurEffect blur;
    blur.Degree() = 1.0f;
    // At radius 1 the window is two pixels, the left neighbour and the pixel itself: (0 + 100) / 2
    // = 50 and (100 + 200) / 2 = 150. The first pixel has no left neighbour, and the gap counts as
    // transparent black with the divisor still 2, so its alpha falls to 127.
    EXPECT_EQ(Apply(blur, row, 3, 1), (std::vector<DWORD>{0x7F000000, 0xFF320000, 0xFF960000}));

    // Each radius is Degree times the cosine or sine of the direction, cut to a whole number and
    // held to the side less one: 100 x 0.707 gives 70, while 300 on a 10 pixel side gives 9. The
    // limit also has to take a huge value such as 1e30.
    struct Radii {
        float direction, degree;
        int w, h;
        LONG rx, ry;
    };
    const Radii radii[] = {
        {45.0f, 300.0f, 10, 10, 9, 9},
        {45.0f, 100.0f, 500, 500, 70, 70},
        // 90 degrees in the effect's radians falls a hair short of a right angle, so a whole
        // Degree loses one pixel vertically.
        {90.0f, 20.0f, 500, 500, 0, 19},
        {0.0f, 1e30f, 50, 40, 49, 0},
    };
    for (const Radii& r : radii) {
        blur.direction = r.direction;
        blur.Degree() = r.degree;
        const SIZE got = blur.Radii(r.w, r.h);
        EXPECT_EQ(got.cx, r.rx) << r.direction << " " << r.degree;
        EXPECT_EQ(got.cy, r.ry) << r.direction << " " << r.degree;
    }

    // The column pass is the row pass turned: blurring a picture's transpose vertically gives
    // the transpose of blurring it horizontally.
    const int w = 37, h = 23;
    const std::vector<DWORD> picture = Picture(w, h);
    // The transpose is h wide and w high, so pixel (x, y) moves to index x * h + y, and the sizes
    // are swapped in the call below.
    std::vector<DWORD> turned(picture.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) turned[static_cast<std::size_t>(x) * h + y] = picture[static_cast<std::size_t>(y) * w + x];
    CBlurEffect across, down;
    across.Degree() = 6.0f;
    // The extra half makes up for the pixel lost at 90 degrees: a Degree of 6 would give a
    // vertical radius of 5, and 6.5 gives the 6 used across.
    down.Degree() = 6.5f;
    down.direction = 90.0f;
    const std::vector<DWORD> a = Apply(across, picture, w, h);
    const std::vector<DWORD> d = Apply(down, turned, h, w);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(a[static_cast<std::size_t>(y) * w + x], d[static_cast<std::size_t>(x) * h + y]) << x << "," << y;

    // A wide window divides exactly: one row of 255s under radius 200 averages to 255 in the
    // middle and fades towards the ends.
    const std::vector<DWORD> white(1000, 0xFFFFFFFF);
    CBlurEffect wide;
    wide.Degree() = 200.0f;
    // The window covers x - 200 to x + 199, 400 pixels. At x = 0 half of them exist, giving 127;
    // at x = 100, 300 of 400 give 191. Alpha is averaged like the colours, so it fades too.
    const std::vector<DWORD> blurred = Apply(wide, white, 1000, 1);
    EXPECT_EQ(blurred[500], 0xFFFFFFFFu);
    EXPECT_EQ(blurred[0], 0x7F7F7F7Fu);
    EXPECT_EQ(blurred[100], PackArgb(191, 191, 191, 191));  // 300 of 400 pixels

    // Direction is stored before the key: 12 bytes.
    blur.direction = 30.0f;
    blur.Degree() = 7.0f;
    EXPECT_EQ(StoredBytes(blur), 12u);
    CBlurEffect loaded;
    EXPECT_TRUE(RoundTrips(blur, loaded));
    EXPECT_EQ(loaded.direction, 30.0f);
}

TEST(PixelEffectsTest, NoiseFollowsTheClockSecondsAndStaysInItsAmplitude)
{
    std::int64_t now = 1000;
    // The clock reads this local by reference, so moving now on moves the noise, and the clock
    // must be taken away again before the test ends.
    CNoiseEffect::SetClockForTesting([&] { return now; });
    const int w = 64, h = 32;
    const std::vector<DWORD> picture = Picture(w, h);
    CNoiseEffect noise;
    noise.Degree() = 0.0f;
    EXPECT_EQ(Apply(noise, picture, w, h), picture);

    noise.Degree() = 40.0f;
    const std::vector<DWORD> first = Apply(noise, picture, w, h);
    // Drawing twice within one second gives the same grain, so a redraw does not flicker; the next
    // second brings another.
    EXPECT_EQ(Apply(noise, picture, w, h), first);
    now = 1001;
    EXPECT_NE(Apply(noise, picture, w, h), first);
    for (std::size_t i = 0; i < picture.size(); ++i) {
        // The noise touches the colours only and leaves alpha alone.
        EXPECT_EQ(first[i] >> 24, picture[i] >> 24);
        ASSERT_LE(MaxChannelDifference(first[i], picture[i]), 51) << i;  // 40 x 1.275
    }
    CNoiseEffect::SetClockForTesting(nullptr);
}

TEST(PixelEffectsTest, MosaicFillsBlocksWithTheirAverage)
{
    CMosaicEffect mosaic;
    // The two sizes straddle a limit at the default Degree: 31250 x 40000 is 1,250,000,000 pixels
    // and still gets blocks of 1, while one more line of 40000 gets blocks of 2. The products
    // still fit a signed 32-bit integer.
    EXPECT_EQ(mosaic.BlockSize(31250, 40000), 1);
    EXPECT_EQ(mosaic.BlockSize(40000, 31251), 2);
    const std::vector<DWORD> picture = Picture(40, 30);
    EXPECT_EQ(Apply(mosaic, picture, 40, 30), picture);

    // 100 x 40 at Degree 100: blocks of 39, columns 39, 39 and 22, rows 39 and 1.
    mosaic.Degree() = 100.0f;
    // Even at full Degree the block here is one less than the shorter side, 40 - 1 = 39, so a
    // second row of blocks remains.
    EXPECT_EQ(mosaic.BlockSize(100, 40), 39);
    std::vector<DWORD> source(100 * 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) source[y * 100 + x] = PackArgb(255, x, y, x < 39 ? 10 : 20);
    // Blocks start at the top left and the last ones are cut by the edge. A cut block is averaged
    // over the pixels it really has, not over 39 x 39.
    const std::vector<DWORD> out = Apply(mosaic, source, 100, 40);
    // Block (0, 0): red is the mean of 0..38 = 19, green the mean of 0..38 = 19.
    EXPECT_EQ(out[0], PackArgb(255, 19, 19, 10));
    EXPECT_EQ(out[38 * 100 + 38], out[0]);
    // The last column block holds x 78..99 (mean 88.5 -> 88); the last row block y 39 alone.
    EXPECT_EQ(out[39 * 100 + 99], PackArgb(255, 88, 39, 20));
    EXPECT_EQ(out[39 * 100 + 78], out[39 * 100 + 99]);
    // x = 77 is the last column of the second block and x = 78 the first of the third, so the
    // colour must change exactly here.
    EXPECT_NE(out[39 * 100 + 77], out[39 * 100 + 78]);
    EXPECT_NE(out[38 * 100 + 99], out[39 * 100 + 99]);
}

TEST(PixelEffectsTest, EmbossBlendsTheLitReliefOverThePixels)
{
    const int w = 20, h = 16;
    const std::vector<DWORD> picture = Picture(w, h);
    CEmbossEffect emboss;
    emboss.Degree() = 0.0f;
    EXPECT_EQ(Apply(emboss, picture, w, h), picture);

    // Flat: a relief of 127 away from the edges, so Degree 100 shows Color with the pixels' alpha.
    emboss.Degree() = 100.0f;
    const std::vector<DWORD> flat = Apply(emboss, Flat(w, h, 0x9033CC66), w, h);
    // A relief of 127 is level ground: the default colour 0x808080 shows unlit, and the alpha 0x90
    // comes from the picture, not from the colour.
    EXPECT_EQ(flat[8 * w + 10], 0x90808080u);

    // Relief 254 under white light: +168 on each channel of the colour.
    EXPECT_EQ(CEmbossEffect::LightPixel(0xFF808080, 0xFFFFFFFF, 254), 0xFFFFFFFFu);
    // 0x10 + 168 = 184, or 0xB8, shows the amount without clamping; from 0x80 the sum is 296 and
    // stops at 255.
    EXPECT_EQ(CEmbossEffect::LightPixel(0xFF101010, 0xFFFFFFFF, 254), 0xFFB8B8B8u);
    EXPECT_EQ(CEmbossEffect::LightPixel(0xFF808080, 0xFFFFFFFF, 0), 0xFF000000u);
    // 255 is a case apart, not the strongest light: it gives the colour back unchanged, although
    // 254 lights it fully.
    EXPECT_EQ(CEmbossEffect::LightPixel(0xFF808080, 0xFFFFFFFF, 255), 0xFF808080u);

    // The record: Color, the style, then the key.
    EXPECT_EQ(emboss.style.height, 5);
    EXPECT_EQ(emboss.style.softness, 0);
    EXPECT_EQ(emboss.style.colour, 0xFFFFFFFFu);
    emboss.colour = 0xFF123456;
    emboss.style.height = 7;
    CEmbossEffect loaded;
    EXPECT_TRUE(RoundTrips(emboss, loaded));
    EXPECT_EQ(loaded.colour, 0xFF123456u);
    EXPECT_EQ(loaded.style.height, 7);
    // 4 bytes of colour, 24 of style and 8 of key. Files depend on this layout, so a field added
    // to the style would show here.
    EXPECT_EQ(StoredBytes(emboss), 4u + 24u + 8u);
}

TEST(PixelEffectsTest, LightProfileAndBand)
{
    CLightEffect light;
    light.Parameters().colour = 0xFFF0F0F0;
    light.frequency = 1;
    const std::vector<DWORD> profile = light.BuildProfile();
    // One segment across the band: black at both ends and the full colour at the two middle
    // entries, 59 and 60, since 120 has no single middle.
    ASSERT_EQ(profile.size(), 120u);
    EXPECT_EQ(profile[59] & 0xFFFFFF, 0xF0F0F0u);
    EXPECT_EQ(profile[60] & 0xFFFFFF, 0xF0F0F0u);
    EXPECT_EQ(profile[0] & 0xFFFFFF, 0u);
    EXPECT_EQ(profile[119] & 0xFFFFFF, 0u);

    // Position 0 on style 0 lights columns 0..59 with the profile's right half.
    const int w = 200, h = 4;
    const std::vector<DWORD> black = Flat(w, h, 0xFF000000);
    light.style = CLightEffect::leftToRight;
    // The band is centred on the position, so at 0 its left half falls outside the picture, and
    // column x takes profile entry 60 + x.
    light.Parameters().position = 0.0f;
    std::vector<DWORD> out = Apply(light, black, w, h);
    for (int x = 0; x < w; ++x) {
        const DWORD expected = x < 60 ? (0xFF000000u | profile[60 + x]) : 0xFF000000u;
        // The index w + x reads the second row, away from the top edge. Rounding may cost 1 per
        // channel.
        ASSERT_LE(MaxChannelDifference(out[w + x], expected), 1) << x;
    }

    // Style 2 at Position 0 lights the top-left corner, at 100 the bottom-right one.
    const int sw = 100, sh = 80;
    light.style = CLightEffect::topLeftToBottomRight;
    for (float position : {0.0f, 100.0f}) {
        light.Parameters().position = position;
        out = Apply(light, Flat(sw, sh, 0xFF000000), sw, sh);
        // The lit corner and the dark one trade places between the two positions: index 0 is the
        // top left, sw * sh - 1 the bottom right.
        const bool topLeft = position == 0.0f;
        EXPECT_NE(out[topLeft ? 0 : sw * sh - 1], 0xFF000000u) << position;
        EXPECT_EQ(out[topLeft ? sw * sh - 1 : 0], 0xFF000000u) << position;
    }

    // Segments of one or two pixels (count 1) and of none light nothing.
    light.style = CLightEffect::leftToRight;
    light.Parameters().position = 50.0f;
    struct Dark {
        float width;
        int32_t frequency;
    };
    for (const Dark& d : {Dark{2.0f, 1}, Dark{2.0f, 200}, Dark{0.5f, 1}, Dark{120.0f, 0}}) {
        light.Parameters().width = d.width;
        light.frequency = d.frequency;
        EXPECT_EQ(Apply(light, black, w, h), black) << d.width << " " << d.frequency;
    }

    // A band wider than any picture, as a file may hold, stays within the picture.
    light.Parameters().width = 1e30f;
    light.frequency = 3;
    EXPECT_EQ(Apply(light, black, w, h).size(), black.size());

    // The record: Color, Width, Focus, Position, then Frequency and Style; 24 bytes.
    light.Parameters().width = 77.0f;
    light.frequency = 3;
    light.style = 1;
    EXPECT_EQ(StoredBytes(light), 24u);
    CLightEffect loaded;
    EXPECT_TRUE(RoundTrips(light, loaded));
    // Frequency and style lie outside the key parameters that RoundTrips compares, so they are
    // checked by themselves.
    EXPECT_EQ(loaded.frequency, 3);
    EXPECT_EQ(loaded.style, 1);
}

TEST(PixelEffectsTest, FlareGlowsFromTheCentre)
{
    const int w = 40, h = 30;
    const std::vector<DWORD> grey = Flat(w, h, 0xFF404040);
    CFlareEffect flare;
    flare.Degree() = 0.0f;
    EXPECT_EQ(Apply(flare, grey, w, h), grey);
    flare.Degree() = 50.0f;
    std::vector<DWORD> out = Apply(flare, grey, w, h);
    // Index 15 * w + 20 is the centre of 40 x 30. At half Degree the glow already saturates there.
    EXPECT_EQ(out[15 * w + 20], 0xFFFFFFFFu);
    EXPECT_EQ(out[0] >> 24, 0xFFu);
    std::vector<DWORD> clear = grey;
    // The same brightest spot made fully transparent: the flare must pass it over, or hidden
    // colour would change.
    clear[15 * w + 20] = 0x00404040;
    out = Apply(flare, clear, w, h);
    EXPECT_EQ(out[15 * w + 20], 0x00404040u);

    flare.Degree() = 99.0f;
    flare.Step();
    EXPECT_EQ(flare.GetDegree(), 100.0f);
    flare.Step();
    EXPECT_EQ(flare.GetDegree(), -100.0f);
}

TEST(PixelEffectsTest, RecordsRoundTripWithTheirSizes)
{
    // A record with one Degree, as Gray's, takes 8 bytes, and Bright Contrast with its second
    // value takes 12. Saved files rely on these sizes.
    struct Case {
        int32_t id;
        std::size_t bytes;
    };
    // Blur, Emboss and Light are covered with their own words above.
    const Case cases[] = {{200, 8}, {202, 12}, {103, 16}, {203, 8}, {300, 8}, {205, 12}};
    for (const Case& c : cases) {
        std::unique_ptr<CImageEffect> effect = CImageEffectRegistry::Instance().CreateEffect(c.id);
        ASSERT_NE(effect, nullptr) << c.id;
        EXPECT_EQ(effect->GetType(), c.id);
        EXPECT_EQ(effect->IsStatic(), FALSE);
        EXPECT_EQ(StoredBytes(*effect), c.bytes) << c.id;
        // Moves the key off its default. Without this a fresh effect would already be equal, and
        // the round trip would pass even if loading read nothing; the comparison before loading
        // confirms the difference.
        effect->Step();
        std::unique_ptr<CImageEffect> loaded = CImageEffectRegistry::Instance().CreateEffect(c.id);
        EXPECT_EQ(loaded->GetParams().IsEqual(effect->GetParams()), 0) << c.id;
        EXPECT_TRUE(RoundTrips(*effect, *loaded)) << c.id;
        // The registry's parameter factory makes the effect's own kind of key.
        std::unique_ptr<CEffectParams> params = CImageEffectRegistry::Instance().CreateParams(c.id);
        ASSERT_NE(params, nullptr);
        EXPECT_EQ(params->GetType(), c.id);
        // Copy and IsEqual work on parameters of one effect type, so this also shows that the
        // factory's object can stand in for the effect's own key.
        params->Copy(effect->GetParams());
        EXPECT_EQ(params->IsEqual(effect->GetParams()), 1) << c.id;
    }
}

TEST(PixelEffectsTest, TheNineRegisterInIdOrder)
{
    // Stored pictures name an effect by its id, so these pairs must stay fixed. The name is held
    // in two places, the registry entry and the effect itself, and both are compared.
    const std::vector<std::pair<int32_t, std::string>> expected = {
        {100, "Light"},  {102, "Blur"},  {103, "Color Change"}, {200, "Gray"},  {201, "Emboss"},
        {202, "Bright Contrast"}, {203, "Noise"}, {205, "Flare"}, {300, "Mosaic"}};
    for (const auto& [id, name] : expected) {
        const auto* info = CImageEffectRegistry::Instance().Lookup(id);
        ASSERT_NE(info, nullptr) << id;
        EXPECT_EQ(info->name, name);
        std::unique_ptr<CImageEffect> effect = CImageEffectRegistry::Instance().CreateEffect(id);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->GetName(), name);
    }
}
