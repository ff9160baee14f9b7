/*
 * Checks the byte resampler on small pictures whose results can be worked out by hand: flat ones,
 * a ramp, a hard step, and sizes down to one pixel. The cases go through one helper that returns
 * the target rows packed without padding. The expected values rest on the first and last samples
 * landing on the first and last target positions.
 */
#include "paint/ChannelSpline.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<BYTE> Resample(const std::vector<BYTE>& src, SIZE from, SIZE to)
{
    // The 0xCD filler makes a byte that the resampler leaves unwritten show up as a wrong value.
    std::vector<BYTE> dst(static_cast<std::size_t>(to.cx) * to.cy, 0xCD);
    ResampleChannelSpline(src.data(), dst.data(), from, to);
    return dst;
}

}  // namespace

TEST(ChannelSplineTest, ConstantsAndRamps)
{
    for (BYTE v : {BYTE(0), BYTE(77), BYTE(255)}) {
        const auto out = Resample(std::vector<BYTE>(6 * 5, v), {6, 5}, {13, 3});
        for (BYTE b : out) ASSERT_EQ(b, v);
    }
    // 0, 10, ..., 90 stretched to 19 columns: 0, 5, 10, ... (the ramp reproduced before the
    // truncation to bytes, which may take one off).
    std::vector<BYTE> ramp(10 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x) ramp[y * 10 + x] = static_cast<BYTE>(x * 10);
    // Nine source steps over 18 target steps give half a sample per column, hence x * 5; the check
    // reads the third row.
    const auto out = Resample(ramp, {10, 4}, {19, 4});
    for (int x = 0; x < 19; ++x) EXPECT_NEAR(out[2 * 19 + x], x * 5, 1) << x;
}

TEST(ChannelSplineTest, StepOvershootIsClamped)
{
    std::vector<BYTE> step(8 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x) step[y * 8 + x] = 255;
    const auto out = Resample(step, {8, 4}, {29, 4});
    for (BYTE b : out) {
        ASSERT_GE(b, 0);
        ASSERT_LE(b, 255);
    }
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[28], 255);
}

TEST(ChannelSplineTest, CornersAndDegenerateSizes)
{
    std::vector<BYTE> src(5 * 6);
    for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<BYTE>(i * 7);
    // In rows of 5 the corners sit at 0, 4, 5 * 5 = 25 and 29.
    const auto corners = Resample(src, {5, 6}, {2, 2});
    EXPECT_EQ(corners, (std::vector<BYTE>{src[0], src[4], src[25], src[29]}));

    // Three samples run in straight lines.
    const auto three = Resample({0, 100, 200}, {3, 1}, {5, 1});
    EXPECT_EQ(three, (std::vector<BYTE>{0, 50, 100, 150, 200}));
    const auto one = Resample({42}, {1, 1}, {4, 3});
    for (BYTE b : one) EXPECT_EQ(b, 42);
    // A one-pixel target takes the top-left sample, not an average.
    const auto single = Resample(src, {5, 6}, {1, 1});
    EXPECT_EQ(single[0], src[0]);

    // A value just below 255 truncates instead of rounding up.
    const auto near = Resample({0, 254, 255, 255}, {2, 2}, {3, 2});
    EXPECT_EQ(near[1], 127);  // (0 + 254) / 2 = 127.0
    const auto frac = Resample({254, 255, 254, 255}, {2, 2}, {3, 2});
    EXPECT_EQ(frac[1], 254);  // 254.5 becomes 254
}
