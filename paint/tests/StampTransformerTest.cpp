#include "geometry/ArgbImage.h"
#include "geometry/MaskImage.h"
#include "paint/StampTransformer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A w x h stamp centred on the origin whose pixels all differ: alpha 200, colour = index.
CArgbImage IndexStamp(int w, int h)
{
    CArgbImage img;
    img.Create({-w / 2, -h / 2, w - w / 2, h - h / 2});
    for (int i = 0; i < w * h; ++i) img.pixels[i] = 0xC8000000u | static_cast<DWORD>(i + 1);
    return img;
}

}  // namespace

TEST(StampTransformer, IdentityGrowsByAFrameAndSamplesOneColumnRight)
{
    const CArgbImage src = IndexStamp(10, 10);
    CArgbImage dst;
    ASSERT_TRUE(TransformStamp(src, dst, 0.0f, 1.0f, 1.0f));
    EXPECT_EQ(dst.rect.left, -6);
    EXPECT_EQ(dst.rect.top, -6);
    EXPECT_EQ(dst.rect.right, 6);
    EXPECT_EQ(dst.rect.bottom, 6);
    ASSERT_EQ(dst.Width(), 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const DWORD p = dst.pixels[y * 12 + x];
            if (x == 0 || y == 0 || x == 11 || y == 11) {
                ASSERT_EQ(p, 0u) << x << "," << y;
                continue;
            }
            // Destination column x takes source column x (one to the right of x - 1), the last
            // column repeating.
            const int sx = std::min(x, 9), sy = y - 1;
            ASSERT_EQ(p, src.pixels[sy * 10 + sx]) << x << "," << y;
        }
}

TEST(StampTransformer, QuarterTurnSwapsTheSides)
{
    const CArgbImage src = IndexStamp(10, 4);
    CArgbImage dst;
    ASSERT_TRUE(TransformStamp(src, dst, 90.0f, 1.0f, 1.0f));
    EXPECT_NEAR(dst.Width(), 6, 1);
    EXPECT_NEAR(dst.Height(), 12, 1);
    // The covered part is the turned stamp: 4 columns by 10 rows of opaque-ish pixels.
    int covered = 0;
    for (std::size_t i = 0; i < dst.PixelCount(); ++i) covered += dst.pixels[i] != 0;
    EXPECT_NEAR(covered, 40, 6);
}

TEST(StampTransformer, AlphaFactorTruncates)
{
    CArgbImage src;
    src.Create({-2, -2, 2, 2});
    for (int i = 0; i < 16; ++i) src.pixels[i] = (static_cast<DWORD>(i * 17) << 24) | 0x123456;
    for (float factor : {0.5f, 1.0f}) {
        CArgbImage dst;
        ASSERT_TRUE(TransformStamp(src, dst, 0.0f, factor, 1.0f));
        for (int y = 1; y < 5; ++y)
            for (int x = 1; x < 5; ++x) {
                const DWORD s = src.pixels[(y - 1) * 4 + std::min(x, 3)];
                const DWORD d = dst.pixels[y * 6 + x];
                ASSERT_EQ(d & 0xFFFFFF, 0x123456u);
                ASSERT_EQ(d >> 24, static_cast<DWORD>(factor * static_cast<float>(s >> 24))) << factor;
            }
    }
}

TEST(StampTransformer, MaskVariantKeepsOutsideTheShape)
{
    CMaskImage src(20, 20);  // an erase mask that clears everywhere
    CMaskImage dst;
    ASSERT_TRUE(TransformMask(src, dst, 0.0f, 0.5f));
    EXPECT_EQ(dst.x, -6);
    EXPECT_EQ(dst.y, -6);
    ASSERT_EQ(dst.width, 12);
    ASSERT_EQ(dst.height, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool inside = x >= 1 && x <= 10 && y >= 1 && y <= 10;
            ASSERT_EQ(dst.bits[y * 12 + x], inside ? 0 : 255) << x << "," << y;
        }
}

TEST(StampTransformer, SizeZeroGivesNothing)
{
    const CArgbImage src = IndexStamp(8, 8);
    CArgbImage dst = IndexStamp(4, 4);
    ASSERT_TRUE(TransformStamp(src, dst, 30.0f, 1.0f, 0.0f));
    EXPECT_EQ(dst.pixels, nullptr);
    EXPECT_EQ(dst.PixelCount(), 0u);
    CMaskImage mask(8, 8), out(3, 3);
    ASSERT_TRUE(TransformMask(mask, out, 0.0f, 0.0f));
    EXPECT_EQ(out.bits, nullptr);
    EXPECT_EQ(out.width, 0);
}

TEST(StampTransformer, TurnedStampStaysInsideItsBounds)
{
    // Every angle and a range of sizes: the scan never writes outside the buffer (the sanitizer
    // build checks) and covers about the turned area.
    const CArgbImage src = IndexStamp(17, 9);
    for (int angle = 0; angle < 360; angle += 7)
        for (float size : {0.1f, 0.5f, 1.0f, 1.7f}) {
            CArgbImage dst;
            ASSERT_TRUE(TransformStamp(src, dst, static_cast<float>(angle), 1.0f, size));
            int covered = 0;
            for (std::size_t i = 0; i < dst.PixelCount(); ++i) covered += dst.pixels[i] != 0;
            const float area = 17.0f * 9.0f * size * size;
            EXPECT_NEAR(static_cast<float>(covered), area, area * 0.35f + 20.0f) << angle << " " << size;
        }
}
