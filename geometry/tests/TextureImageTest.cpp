#include "geometry/TextureImage.h"

#include "geometry/GLRenderer.h"

#include <gtest/gtest.h>

TEST(TextureImageTest, TextureSizes)
{
    struct Case {
        SIZE in;
        bool exact;
        SIZE out;
    };
    const Case cases[] = {
        {{100, 256}, false, {128, 512}},
        {{100, 256}, true, {100, 256}},
        {{255, 1}, false, {256, 2}},
        {{0, -3}, false, {1, 1}},
    };
    for (const Case& c : cases) {
        const SIZE s = GetTextureSize(c.in, c.exact);
        EXPECT_EQ(s.cx, c.out.cx) << c.in.cx;
        EXPECT_EQ(s.cy, c.out.cy) << c.in.cy;
    }
}

TEST(TextureImageTest, ThreeByTwoImageLayout)
{
    // a b c
    // d e f
    const DWORD image[6] = {1, 2, 3, 4, 5, 6};
    SIZE t{};
    const std::vector<DWORD> out = MakeTextureImage(image, {3, 2}, t, false);
    ASSERT_EQ(t.cx, 4);
    ASSERT_EQ(t.cy, 4);
    const std::vector<DWORD> expected = {
        1, 2, 3, 3, // the first row repeated above
        1, 2, 3, 3, // each row extended with its last pixel on the right
        4, 5, 6, 6,
        0, 0, 0, 0, // clear below
    };
    EXPECT_EQ(out, expected);
}

TEST(TextureImageTest, ImagesBeyondTheMaximumStayInBounds)
{
    const int saved = MaxTextureSize;
    MaxTextureSize = 64;
    std::vector<DWORD> image(70 * 10);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<DWORD>(i % 70);
    SIZE t{};
    const std::vector<DWORD> out = MakeTextureImage(image.data(), {70, 10}, t, false);
    EXPECT_EQ(t.cx, 64);
    EXPECT_EQ(t.cy, 16);
    ASSERT_EQ(out.size(), 64u * 16u);
    // Cut around the centre: texture column 0 holds image column 3.
    EXPECT_EQ(out[3 * 64], 3u);
    EXPECT_EQ(out[3 * 64 + 63], 66u);

    RECT r{0, 0, 70, 10};
    const std::vector<DWORD> block = CopyTextureSubRect(image.data(), {70, 10}, false, r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 64);
    EXPECT_EQ(r.top, 3);
    EXPECT_EQ(r.bottom, 13);
    ASSERT_EQ(block.size(), 640u);
    EXPECT_EQ(block[0], 3u);
    MaxTextureSize = saved;
}

TEST(TextureImageTest, SubRectsAreClippedAndMovedIntoTheTexture)
{
    std::vector<DWORD> image(10 * 6);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<DWORD>(i);
    RECT r{8, 4, 14, 9}; // runs past the image's right and bottom
    const std::vector<DWORD> block = CopyTextureSubRect(image.data(), {10, 6}, false, r);
    // 16 x 8 texture, image at column 3, row 1.
    EXPECT_EQ(r.left, 11);
    EXPECT_EQ(r.top, 5);
    EXPECT_EQ(r.right, 13);
    EXPECT_EQ(r.bottom, 7);
    const std::vector<DWORD> expected = {48, 49, 58, 59};
    EXPECT_EQ(block, expected);
}

// A buffer used again for a smaller image of the same texture size holds nothing of the last one:
// the rows below the image are clear again.
TEST(TextureImageTest, ABufferUsedAgainIsBuiltAsANewOne)
{
    std::vector<DWORD> tall(3 * 4, 7u), shortImage = {1, 2, 3, 4, 5, 6};
    std::vector<DWORD> buffer;
    SIZE t{};
    MakeTextureImage(tall.data(), {3, 4}, t, false, buffer);
    MakeTextureImage(shortImage.data(), {3, 2}, t, false, buffer);
    SIZE fresh{};
    EXPECT_EQ(buffer, MakeTextureImage(shortImage.data(), {3, 2}, fresh, false));
    EXPECT_EQ(t.cx, fresh.cx);
    EXPECT_EQ(t.cy, fresh.cy);
}
