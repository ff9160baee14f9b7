/*
 * Runs the pixel kernels on small synthetic pictures and compares the results with values worked
 * out by hand, with properties such as "twice gives the original back", or with ImageMagick.
 * Pictures are row-major vectors of 32-bit pixels with alpha in the top byte, then red, green and
 * blue. Most kernels overwrite the buffer they are given, so tests keep the starting picture apart
 * and work on a copy when they need both. The ImageMagick test sends its picture through PPM files
 * and compares exactly for the geometric and negative kernels, by signal-to-noise ratio for the
 * blur.
 */
#include "paint/FilterKernels.h"
#include "platform/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

namespace {

using Pixels = std::vector<DWORD>;

// Red, green and blue must be within 0..255, or their bits spill into the channels above. Alpha
// may be larger: the shift drops its high bits.
DWORD Argb(int a, int r, int g, int b)
{
    return static_cast<DWORD>(a) << 24 | static_cast<DWORD>(r) << 16 | static_cast<DWORD>(g) << 8 | static_cast<DWORD>(b);
}

// A w x h picture with every pixel from f(x, y).
Pixels Picture(int w, int h, const std::function<DWORD(int, int)>& f)
{
    Pixels p(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) p[static_cast<std::size_t>(y) * w + x] = f(x, y);
    return p;
}

// Alpha wraps on bigger pictures: at x = 19, y = 11 it is 301, stored as 45. Neighbouring pixels
// differ, so a pixel moved to the wrong place shows up.
DWORD Varied(int x, int y) { return Argb(100 + x * 10 + y, x * 40 % 256, y * 60 % 256, (x * y * 13) % 256); }

// The lambda in apply supplies any extra argument, such as a threshold or gamma, so kernels with
// different signatures fit one table.
struct KernelCase {
    const char* name;
    std::function<void(Pixels&, int, int)> apply;
    DWORD in;
    DWORD out;
};

// The expected bytes fix rounding and order. Gamma 200 takes 64 to 255 * sqrt(64 / 255) = 127.7,
// cut to 127. Threshold 255 turns white black, so a pixel must exceed the threshold to become
// white. Brightness 100 adds 200 and clamps, so 60 gives 255. With contrast 100 and brightness
// -50, 200 first saturates at 255 and then loses 100, giving 155; brightness first would have put
// it at 100, below the middle.
TEST(FilterKernels, PerPixelFiltersOnOneColour)
{
    // One 3 x 2 block of a single colour; every result byte hand-computed.
    const std::vector<KernelCase> cases = {
        {"negative", [](Pixels& p, int w, int h) { NegativePixels(p.data(), w, h); }, Argb(80, 10, 20, 30), Argb(80, 245, 235, 225)},
        {"gray of red", [](Pixels& p, int w, int h) { GrayPixels(p.data(), w, h); }, Argb(255, 255, 0, 0), Argb(255, 76, 76, 76)},
        {"pseudo grey 0", [](Pixels& p, int w, int h) { PseudoColorPixels(p.data(), w, h); }, Argb(9, 0, 0, 0), Argb(9, 232, 7, 7)},
        {"pseudo grey 255", [](Pixels& p, int w, int h) { PseudoColorPixels(p.data(), w, h); }, Argb(9, 255, 255, 255), Argb(9, 232, 7, 7)},
        {"threshold 255", [](Pixels& p, int w, int h) { ThresholdPixels(p.data(), w, h, 255); }, Argb(40, 255, 255, 255), Argb(40, 0, 0, 0)},
        {"threshold 0, g 1", [](Pixels& p, int w, int h) { ThresholdPixels(p.data(), w, h, 0); }, Argb(40, 0, 2, 0), Argb(40, 255, 255, 255)},
        {"threshold 0, g 0", [](Pixels& p, int w, int h) { ThresholdPixels(p.data(), w, h, 0); }, Argb(40, 0, 1, 0), Argb(40, 0, 0, 0)},
        {"gamma 100", [](Pixels& p, int w, int h) { GammaPixels(p.data(), w, h, 100); }, Argb(7, 1, 128, 254), Argb(7, 1, 128, 254)},
        {"gamma 0", [](Pixels& p, int w, int h) { GammaPixels(p.data(), w, h, 0); }, Argb(7, 1, 128, 255), Argb(7, 0, 0, 0)},
        {"gamma 200", [](Pixels& p, int w, int h) { GammaPixels(p.data(), w, h, 200); }, Argb(7, 0, 64, 16), Argb(7, 0, 127, 63)},
        {"reverse alpha", [](Pixels& p, int w, int h) { ReverseAlphaPixels(p.data(), w, h); }, Argb(255, 1, 2, 3), Argb(0, 1, 2, 3)},
        {"quantize one colour", [](Pixels& p, int w, int h) { ColorQuantizePixels(p.data(), w, h, 2); }, Argb(200, 17, 99, 201), Argb(200, 17, 99, 201)},
        {"brightness/contrast 0 0", [](Pixels& p, int w, int h) { BrightnessContrastPixels(p.data(), w, h, {0, 0}); }, Argb(5, 1, 128, 250), Argb(5, 1, 128, 250)},
        {"contrast -100", [](Pixels& p, int w, int h) { BrightnessContrastPixels(p.data(), w, h, {0, -100}); }, Argb(5, 1, 128, 250), Argb(5, 128, 128, 128)},
        {"brightness 100", [](Pixels& p, int w, int h) { BrightnessContrastPixels(p.data(), w, h, {100, 0}); }, Argb(5, 1, 50, 60), Argb(5, 201, 250, 255)},
        {"contrast 100, brightness -50", [](Pixels& p, int w, int h) { BrightnessContrastPixels(p.data(), w, h, {-50, 100}); }, Argb(5, 200, 200, 200), Argb(5, 155, 155, 155)},
    };
    for (const KernelCase& c : cases) {
        Pixels p(6, c.in);
        c.apply(p, 3, 2);
        EXPECT_EQ(p, Pixels(6, c.out)) << c.name;
    }
}

// Both sizes are odd, so there is a middle column (2) and a middle row (1) that must stay in place
// while the rest swaps around them.
TEST(FilterKernels, MirrorAndFlipTwiceGiveThePixelsBackAndKeepTheMiddle)
{
    const Pixels start = Picture(5, 3, Varied);
    Pixels p = start;
    MirrorPixels(p.data(), 5, 3);
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(p[y * 5 + 2], start[y * 5 + 2]);
        EXPECT_EQ(p[y * 5 + 0], start[y * 5 + 4]);
    }
    MirrorPixels(p.data(), 5, 3);
    EXPECT_EQ(p, start);
    FlipPixels(p.data(), 5, 3);
    // Pixels 5 to 9 are row 1, the middle one. The next check expects row 0 to hold what was row
    // 2, starting at pixel 10.
    EXPECT_TRUE(std::equal(p.begin() + 5, p.begin() + 10, start.begin() + 5));
    EXPECT_TRUE(std::equal(p.begin(), p.begin() + 5, start.begin() + 10));
    FlipPixels(p.data(), 5, 3);
    EXPECT_EQ(p, start);
}

TEST(FilterKernels, EmbossAndEdgeCountOutsideSamplesAsBlack)
{
    // Blue channel 1..9 row by row, red 0, green 0, alpha varied.
    const Pixels start = Picture(3, 3, [](int x, int y) { return Argb(10 + x + 3 * y, 0, 0, 1 + x + 3 * y); });
    Pixels emboss = start;
    EmbossPixels(emboss.data(), 3, 3);
    // P(x - 1, y - 1) - P(x + 1, y + 1) + 127, outside samples 0; red and green 127.
    const int embossBlue[9] = {127 - 5, 127 - 6, 127, 127 - 8, 127 + 1 - 9, 127 + 2, 127, 127 + 4, 127 + 5};
    Pixels edge = start;
    EdgePixels(edge.data(), 3, 3);
    // 8 P minus the neighbours, clamped.
    const int edgeBlue[9] = {8 - 2 - 4 - 5, 16 - 1 - 3 - 4 - 5 - 6, 24 - 2 - 5 - 6, 32 - 1 - 2 - 5 - 7 - 8, 40 - 40, 48 - 2 - 3 - 5 - 8 - 9,
                             56 - 4 - 5 - 8, 64 - 4 - 5 - 6 - 7 - 9, 72 - 5 - 6 - 8};
    // Each channel is filtered on its own: the zero red and green give emboss's offset 127 and
    // edge's 0, and alpha passes through. For i = 0, emboss gives 0 - 5 + 127 = 122, while edge
    // gives 8 - 11 = -3, clamped to 0.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(emboss[i], Argb(10 + i, 127, 127, embossBlue[i])) << i;
        EXPECT_EQ(edge[i], Argb(10 + i, 0, 0, std::clamp(edgeBlue[i], 0, 255))) << i;
    }
}

TEST(FilterKernels, SharpenKeepsAFlatAreaAwayFromTheBorder)
{
    const DWORD flat = Argb(200, 90, 120, 30);
    Pixels p(9 * 8, flat);
    SharpenPixels(p.data(), 9, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 9; ++x) {
            // A margin of two pixels on each side leaves x 2..6 and y 2..5, where the kernel must
            // find all its samples inside the picture. Alpha is checked everywhere, the border
            // included.
            const bool inner = x >= 2 && x < 7 && y >= 2 && y < 6;
            if (inner) EXPECT_EQ(p[y * 9 + x], flat) << x << "," << y;
            EXPECT_EQ(p[y * 9 + x] >> 24, 200u);
        }
    // The corner misses samples, counted black: it brightens.
    EXPECT_GT(p[0] & 0xFF, 30u);
}

TEST(FilterKernels, ColorQuantizeToTwoLeavesAtMostTwoColours)
{
    Pixels p = Picture(16, 16, Varied);
    ColorQuantizePixels(p.data(), 16, 16, 2);
    std::set<DWORD> colours;
    // Alpha is masked off because it varies from pixel to pixel and the kernel keeps it; counted
    // in, it would make far more than two values. Pixel 17 below is x = 1, y = 1 in a row of 16.
    for (DWORD c : p) colours.insert(c & 0xFFFFFFu);
    EXPECT_LE(colours.size(), 2u);
    EXPECT_EQ(p[17] >> 24, Varied(1, 1) >> 24);
}

TEST(FilterKernels, PencilPaint)
{
    // Flat left half, an edge from black to white at column 3.
    const Pixels src = Picture(6, 4, [](int x, int) { return x < 3 ? Argb(77, 0, 0, 0) : Argb(77, 255, 255, 255); });
    // This kernel reads one buffer and writes another of the same size, unlike those that work in
    // place.
    Pixels out(src.size(), 0);
    PencilPaintPixels(src.data(), out.data(), 6, 4);
    EXPECT_EQ(out[0], Argb(77, 247, 247, 247));
    EXPECT_EQ(out[2], Argb(77, 0, 0, 0));  // right neighbour white: a strong edge
    // The last column and row have no right or lower neighbour, so they repeat the results beside
    // them. The corner is covered here, which is why the row check below stops at x = 4.
    for (int y = 0; y < 4; ++y) EXPECT_EQ(out[y * 6 + 5], out[y * 6 + 4]);
    for (int x = 0; x < 5; ++x) EXPECT_EQ(out[3 * 6 + x], out[2 * 6 + x]);
    // Nothing to take a gradient from: a copy.
    const Pixels column = Picture(1, 4, Varied);
    Pixels copy(4, 0);
    PencilPaintPixels(column.data(), copy.data(), 1, 4);
    EXPECT_EQ(copy, column);
}

TEST(FilterKernels, CurveTablesChannelFirstThenMasterClamped)
{
    int identity[256], invert[256], wild[256];
    for (int i = 0; i < 256; ++i) {
        identity[i] = i;
        invert[i] = 255 - i;
        wild[i] = i * 3 - 200;  // leaves 0..255 both ways
    }
    const Pixels start = Picture(4, 2, Varied);
    // Each run starts from a fresh copy of the picture. The order of the tables is fixed: master,
    // red, green, blue.
    auto run = [&](const int* m, const int* r, const int* g, const int* b) {
        Pixels p = start;
        const int* tables[4] = {m, r, g, b};
        CurveTablePixels(p.data(), 4, 2, tables);
        return p;
    };
    EXPECT_EQ(run(identity, identity, identity, identity), start);
    const Pixels all = run(invert, identity, identity, identity);
    const Pixels red = run(identity, invert, identity, identity);
    for (std::size_t i = 0; i < start.size(); ++i) {
        // 255 - v equals v ^ 0xFF for a byte, so inverting is an XOR over the affected channels,
        // with alpha left out of the mask.
        EXPECT_EQ(all[i], start[i] ^ 0x00FFFFFFu);
        EXPECT_EQ(red[i], start[i] ^ 0x00FF0000u);
    }
    // The reds in this picture are 0, 40, 80 and 120; the table gives -200, -80, 40 and 160, so
    // the first two must come out as 0 instead of wrapping.
    const Pixels clamped = run(identity, wild, identity, identity);
    for (std::size_t i = 0; i < start.size(); ++i)
        EXPECT_EQ((clamped[i] >> 16) & 0xFF, static_cast<DWORD>(std::clamp(static_cast<int>((start[i] >> 16) & 0xFF) * 3 - 200, 0, 255)));
}

TEST(FilterKernels, GaussianBlur)
{
    EXPECT_NEAR(GaussianSigmaForRadius(1.0), 0.6008, 5e-5);
    const Pixels varied = Picture(20, 12, Varied);
    Pixels p = varied;
    // Radius 0 must leave every byte as it was, even where alpha is partial.
    GaussianBlur(p.data(), 20, 12, {0.0, 1, 1});
    EXPECT_EQ(p, varied);

    // How far a colour channel may fall below its start. Opaque pixels must come back exactly,
    // half-transparent ones may lose one step; neither may rise.
    struct Case {
        DWORD colour;
        int maxDrop;
    };
    for (const Case c : {Case{Argb(255, 200, 30, 90), 0}, Case{Argb(128, 200, 30, 90), 1}}) {
        for (double radius : {1.0, 5.0, 20.0}) {
            // A flat picture must stay flat right up to its border, even at radius 20, which
            // equals its height. Samples beyond the edge therefore must not darken the result,
            // unlike in emboss and edge.
            Pixels flat(30 * 20, c.colour);
            GaussianBlur(flat.data(), 30, 20, {radius, 1, 1});
            for (DWORD q : flat) {
                EXPECT_EQ(q >> 24, c.colour >> 24);
                for (int shift : {0, 8, 16}) {
                    const int was = (c.colour >> shift) & 0xFF, now = (q >> shift) & 0xFF;
                    EXPECT_LE(now, was) << radius;
                    EXPECT_GE(now, was - c.maxDrop) << radius;
                }
            }
        }
    }
    // Colour under zero alpha does not survive the blur: the whole pixel becomes 0, not just its
    // alpha.
    Pixels clear = Picture(10, 10, [](int x, int y) { return Argb(0, x * 20, y * 20, 99); });
    GaussianBlur(clear.data(), 10, 10, {4.0, 1, 1});
    for (DWORD q : clear) EXPECT_EQ(q, 0u);
}

// ImageMagick judges Mirror, Flip, Negative and the blur on an opaque picture, read and written
// as binary PPM.
void WritePpm(const std::string& path, const Pixels& p, int w, int h)
{
    // PPM has no alpha, so only opaque pictures survive the round trip. Binary mode keeps pixel
    // bytes equal to a newline from being translated, and the casts to char keep just the low
    // eight bits of each shift.
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << w << " " << h << "\n255\n";
    for (DWORD c : p) out.put(static_cast<char>(c >> 16)).put(static_cast<char>(c >> 8)).put(static_cast<char>(c));
}

bool ReadPpm(const std::string& path, Pixels& p, int w, int h)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int rw = 0, rh = 0, depth = 0;
    in >> magic >> rw >> rh >> depth;
    // Exactly one whitespace byte separates the header from the pixels. Skipping more would
    // swallow pixel bytes that happen to look like spaces or newlines.
    in.get();
    // The sizes start at 0, so a missing or unreadable file fails here too.
    if (magic != "P6" || rw != w || rh != h || depth != 255) return false;
    p.assign(static_cast<std::size_t>(w) * h, 0);
    for (DWORD& c : p) {
        unsigned char rgb[3];
        if (!in.read(reinterpret_cast<char*>(rgb), 3)) return false;
        // Alpha is set to 255 to allow whole-pixel comparison with the opaque source.
        c = 0xFF000000u | static_cast<DWORD>(rgb[0]) << 16 | static_cast<DWORD>(rgb[1]) << 8 | rgb[2];
    }
    return true;
}

// Peak signal-to-noise ratio in decibels over the three colour channels, alpha ignored. Both
// pictures must have the same size and not be empty. If every channel is off by 1, the mean square
// error is 1 and the result is about 48.1.
double Psnr(const Pixels& a, const Pixels& b)
{
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int shift : {0, 8, 16}) {
            const double d = static_cast<double>((a[i] >> shift) & 0xFF) - static_cast<double>((b[i] >> shift) & 0xFF);
            sum += d * d;
        }
    const double mse = sum / (3.0 * static_cast<double>(a.size()));
    // Identical pictures would divide by zero, so they get a fixed high score.
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

TEST(FilterKernels, ImageMagickAgrees)
{
    // The test is skipped, not failed, on machines without the tool.
    if (std::system("convert -version > /dev/null 2>&1") != 0) GTEST_SKIP() << "ImageMagick's convert is missing";
    CTestFolder folder;
    const int w = 64, h = 48;
    // Alpha is 255 throughout, and the sine keeps green within 28..228, so no channel overflows
    // into another.
    const Pixels picture = Picture(w, h, [](int x, int y) {
        return Argb(255, (x * 9 + y * 3) % 256, static_cast<int>(128 + 100 * std::sin(x * 0.3)), (x * y) % 256);
    });
    const std::string in = folder.File("in.ppm"), out = folder.File("out.ppm");
    WritePpm(in, picture, w, h);
    // The output path is reused for each operation. A failed command stops before the read, so a
    // result left by an earlier operation is not taken for this one.
    auto judge = [&](const std::string& operation, Pixels& theirs) {
        const std::string command = "convert " + in + " " + operation + " " + out;
        return std::system(command.c_str()) == 0 && ReadPpm(out, theirs, w, h);
    };
    struct Exact {
        const char* operation;
        void (*kernel)(DWORD*, int, int);
    };
    for (const Exact& c : {Exact{"-flop", MirrorPixels}, Exact{"-flip", FlipPixels}, Exact{"-negate", NegativePixels}}) {
        Pixels ours = picture, theirs;
        c.kernel(ours.data(), w, h);
        ASSERT_TRUE(judge(c.operation, theirs)) << c.operation;
        EXPECT_EQ(ours, theirs) << c.operation;
    }
    for (int degree : {5, 20}) {
        Pixels ours = picture, theirs;
        GaussianBlur(ours.data(), w, h, {static_cast<double>(degree), 1, 1});
        char sigma[32];
        // The leading 0 lets ImageMagick choose its own kernel size from sigma, so the comparison
        // rests on our conversion from radius to sigma.
        std::snprintf(sigma, sizeof sigma, "-gaussian-blur 0x%.4f", GaussianSigmaForRadius(degree));
        ASSERT_TRUE(judge(sigma, theirs)) << sigma;
        // The two blurs may round differently, so equality is not asked for: 40 dB allows a mean
        // square error of about 6.5, or roughly 2.5 steps per channel.
        EXPECT_GE(Psnr(ours, theirs), 40.0) << "Degree " << degree;
    }
}

}  // namespace
