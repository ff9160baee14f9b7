// The spray gun's dots: attempts and timer period per degree, the disc, the selection and the
// transparent pixels, and the same seed giving the same dots.

#include "geometry/ArgbImage.h"
#include "paint/Spray.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

CArgbImage Image(int w, int h, DWORD colour)
{
    CArgbImage image;
    image.Create(RECT{0, 0, w, h});
    image.Fill(colour);
    return image;
}

std::vector<DWORD> Pixels(const CArgbImage& image)
{
    return std::vector<DWORD>(image.pixels, image.pixels + image.PixelCount());
}

CSprayPattern Pattern(int size, int degree, DWORD colour = 0xffff0000u, std::uint32_t seed = 7)
{
    CSprayPattern p;
    p.size = size;
    p.degree = degree;
    p.colour = colour;
    p.Build(seed);
    return p;
}

int Changed(const std::vector<DWORD>& a, const std::vector<DWORD>& b)
{
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
}

}  // namespace

TEST(SprayTest, TheDegreeSetsTheAttemptsOfATickAndItsPeriod)
{
    struct Case {
        int size, degree, attempts, periodMs;
    };
    for (const Case c : {Case{20, 20, 80, 110}, Case{20, 90, 360, 40}, Case{10, 5, 5, 125}, Case{1, 5, 1, 125}}) {
        CSprayPattern p = Pattern(c.size, c.degree);
        EXPECT_EQ(p.AttemptsPerTick(), c.attempts) << c.size << " " << c.degree;
        EXPECT_EQ(p.TickMs(), c.periodMs);
        CArgbImage image = Image(64, 64, 0);
        EXPECT_EQ(SprayDots(image, nullptr, POINT{32, 32}, 0, p), c.attempts);
    }
}

TEST(SprayTest, DotsLandOnlyInsideTheDiscAndKeepComingAtTheSamePlace)
{
    CSprayPattern p = Pattern(20, 20);
    CArgbImage image = Image(64, 64, 0);
    const std::vector<DWORD> blank = Pixels(image);
    SprayDots(image, nullptr, POINT{30, 30}, 0, p);
    const std::vector<DWORD> first = Pixels(image);
    const int afterOne = Changed(blank, first);
    EXPECT_GT(afterOne, 0);
    EXPECT_LE(afterOne, 80);
    for (int i = 0; i < 30; ++i) SprayDots(image, nullptr, POINT{30, 30}, 0, p);
    EXPECT_GT(Changed(blank, Pixels(image)), afterOne);
    // Square corner at (20, 20); a dot at row r, column c is inside when
    // (r - 10)^2 + (c - 10)^2 <= 100.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            if (image.pixels[y * 64 + x] == 0) continue;
            EXPECT_EQ(image.pixels[y * 64 + x], 0xffff0000u);
            const int r = y - 20, c = x - 20;
            EXPECT_LE((r - 10) * (r - 10) + (c - 10) * (c - 10), 100) << x << "," << y;
        }
}

TEST(SprayTest, TheSameSeedGivesTheSameDots)
{
    std::vector<DWORD> results[3];
    const std::uint32_t seeds[3] = {11, 11, 12};
    for (int k = 0; k < 3; ++k) {
        CSprayPattern p = Pattern(20, 40, 0xffff0000u, seeds[k]);
        CArgbImage image = Image(40, 40, 0);
        for (int i = 0; i < 3; ++i) SprayDots(image, nullptr, POINT{20, 20}, 0, p);
        results[k] = Pixels(image);
    }
    EXPECT_TRUE(results[0] == results[1]);
    EXPECT_FALSE(results[0] == results[2]);
}

TEST(SprayTest, TheSelectionAndTransparentPixelsShapeEachDot)
{
    // Opaque blue on the left half, transparent on the right; the mask is 128 everywhere.
    const int n = 40;
    CArgbImage image = Image(n, n, 0);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n / 2; ++x) image.pixels[y * n + x] = 0xff0000ffu;
    const std::vector<BYTE> mask(static_cast<std::size_t>(n) * n, 128);

    // Ignoring transparent areas off: an opaque red dot over a partly selected pixel takes the
    // red with alpha (128 x 255) >> 8.
    {
        CArgbImage sprayed = image;
        CSprayPattern p = Pattern(20, 90);
        for (int i = 0; i < 5; ++i) SprayDots(sprayed, mask.data(), POINT{20, 20}, 0, p);
        int hits = 0;
        for (std::size_t i = 0; i < sprayed.PixelCount(); ++i)
            if (sprayed.pixels[i] != image.pixels[i]) {
                EXPECT_EQ(sprayed.pixels[i], 0x7fff0000u);
                ++hits;
            }
        EXPECT_GT(hits, 0);
    }
    // On: transparent pixels stay, opaque ones take the colour and keep alpha 255.
    {
        CArgbImage sprayed = image;
        CSprayPattern p = Pattern(20, 90);
        for (int i = 0; i < 5; ++i) SprayDots(sprayed, mask.data(), POINT{20, 20}, 1, p);
        int hits = 0;
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const DWORD v = sprayed.pixels[y * n + x];
                if (x >= n / 2) {
                    EXPECT_EQ(v, 0u);
                } else if (v != 0xff0000ffu) {
                    EXPECT_EQ(v, 0xffff0000u);
                    ++hits;
                }
            }
        EXPECT_GT(hits, 0);
    }
    // Size 0 (only from a stored setting) sprays nothing.
    CArgbImage untouched = image;
    CSprayPattern none = Pattern(0, 20);
    EXPECT_EQ(SprayDots(untouched, nullptr, POINT{20, 20}, 0, none), 0);
    EXPECT_TRUE(Pixels(untouched) == Pixels(image));
}
