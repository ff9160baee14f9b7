#include "paint/PixelOps.h"

#include <gtest/gtest.h>

#include <vector>

TEST(PixelOpsTest, OverArgbCases)
{
    struct Case {
        DWORD d, s, expected;
    };
    const Case cases[] = {
        {0x800000FF, 0x80FF0000, 0xC0A90055},  // red 128 over blue 128: alpha 192, red 169, blue 85
        {0x12345678, 0x00FFFFFF, 0x12345678},  // source alpha 0: the destination
        {0x00345678, 0x40ABCDEF, 0x40ABCDEF},  // destination alpha 0: the source
        {0x7F000000, 0xFF102030, 0xFF102030},  // opaque source
    };
    for (const Case& c : cases) EXPECT_EQ(OverArgb(c.d, c.s), c.expected) << std::hex << c.d << " " << c.s;
    // Over an opaque destination the alpha stays 255.
    EXPECT_EQ(OverArgb(0xFF000000, 0x80FFFFFF) >> 24, 0xFFu);
}

TEST(PixelOpsTest, AverageAndLerp)
{
    EXPECT_EQ(AverageArgb(0x01010101, 0x02020202), 0x02020202u);
    EXPECT_EQ(AverageArgb(0x00000000, 0xFFFFFFFF), 0x80808080u);
    EXPECT_EQ(LerpArgb(0x00000000, 0xFFFFFFFF, 64), 0x7F7F7F7Fu);
    EXPECT_EQ(LerpArgb(0x11223344, 0xFFFFFFFF, 0), 0x11223344u);
    EXPECT_EQ(LerpArgb(0x11223344, 0xAABBCCDD, 128), 0xAABBCCDDu);
}

TEST(PixelOpsTest, StampCompositing)
{
    // A 2 x 2 dab at (1, 1) of a 3 x 3 image: only the overlapping 2 x 2 block is visited.
    std::vector<DWORD> image(9, 0xFF000000);
    image[4] = 0x00000000;  // transparent pixel under the dab
    std::vector<BYTE> mask(9, 255);
    mask[8] = 0;  // unselected pixel under the dab
    const std::vector<DWORD> stamp(4, 0xFFFFFFFF);
    const RECT rect{1, 1, 3, 3};

    std::vector<DWORD> locked = image;
    DrawStampMasked(stamp.data(), locked.data(), mask.data(), {3, 3}, rect, true);
    EXPECT_EQ(locked[4], 0x00000000u);  // keep-alpha leaves transparent pixels alone
    EXPECT_EQ(locked[5], 0xFFFFFFFFu);
    EXPECT_EQ(locked[8], 0xFF000000u);  // mask 0
    EXPECT_EQ(locked[0], 0xFF000000u);  // outside the dab

    std::vector<DWORD> unlocked = image;
    DrawStampMasked(stamp.data(), unlocked.data(), mask.data(), {3, 3}, rect, false);
    EXPECT_EQ(unlocked[4], 0xFFFFFFFFu);

    // The first dab of a pick-up stroke records the colours and paints nothing.
    std::vector<PickupCell> pickup(4);
    std::vector<DWORD> picked = image;
    DrawStampPickup(stamp.data(), picked.data(), mask.data(), {3, 3}, rect, false, true, pickup.data());
    EXPECT_EQ(picked, image);
    EXPECT_TRUE(pickup[0].set);
    EXPECT_EQ(pickup[1].color, 0xFF000000u);
    EXPECT_FALSE(pickup[3].set);  // mask 0
    DrawStampPickup(stamp.data(), picked.data(), mask.data(), {3, 3}, rect, false, false, pickup.data());
    EXPECT_EQ(picked[5], 0xFFFFFFFFu);
}

TEST(PixelOpsTest, DabsAlongSegments)
{
    CFPointArray positions;
    float carried = 2.0f;
    // Shorter than spacing - carried: nothing placed, the length carried on.
    PlaceDabsAlongSegment({0, 0}, {5, 0}, 10.0f, positions, carried);
    EXPECT_EQ(positions.GetSize(), 0);
    EXPECT_FLOAT_EQ(carried, 7.0f);
    PlaceDabsAlongSegment({5, 0}, {30, 0}, 10.0f, positions, carried);
    ASSERT_EQ(positions.GetSize(), 3);
    EXPECT_FLOAT_EQ(positions[0].x, 8.0f);
    EXPECT_FLOAT_EQ(positions[2].x, 28.0f);
    EXPECT_FLOAT_EQ(carried, 2.0f);
    // A segment without length changes nothing.
    PlaceDabsAlongSegment({1, 1}, {1, 1}, 10.0f, positions, carried);
    EXPECT_EQ(positions.GetSize(), 3);
    EXPECT_FLOAT_EQ(carried, 2.0f);
}
