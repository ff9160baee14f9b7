#include "geometry/tests/GLFixture.h"

#include "geometry/GLTexture.h"
#include "geometry/ScaleArgbPixels.h"
#include "geometry/StatusReport.h"
#include "geometry/StatusText.h"
#include "geometry/TextureImage.h"
#include "media/ImageFile.h"
#include "platform/MessageBox.h"
#include "platform/TestFolder.h"

#include <cstdio>

#include <string>

namespace {

class GLTextureTest : public GLFixture {
protected:
    void SetUp() override
    {
        GLFixture::SetUp();
        savedMax = MaxTextureSize;
        SetNonPowerOfTwoFlag(0); // the power-of-two world of older drivers
    }
    void TearDown() override
    {
        MaxTextureSize = savedMax;
        SetNonPowerOfTwoFlag(-1);
        SetStatusTextSink(nullptr);
        GLFixture::TearDown();
    }

    static SIZE GLSizeOf(const CGLTexture& texture)
    {
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture.GetName()));
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        return {w, h};
    }

    static std::vector<DWORD> Contents(const CGLTexture& texture)
    {
        const SIZE s = GLSizeOf(texture);
        std::vector<DWORD> pixels(static_cast<size_t>(s.cx * s.cy));
        glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    static std::vector<DWORD> Solid(int w, int h, DWORD color)
    {
        return std::vector<DWORD>(static_cast<size_t>(w * h), color);
    }

    int savedMax = 1024;
};

} // namespace

TEST_F(GLTextureTest, PaddedSizesAndTextureCoordinates)
{
    struct Case {
        int w, h;
        SIZE expected;
        int smoothAfter;
    };
    const Case cases[] = {
        {100, 50, {128, 64}, 1},
        {256, 256, {512, 512}, 1},  // strictly greater: 256 pads to 512, which keeps smoothing
        {512, 100, {1024, 128}, 0}, // a side above 512 turns smoothing off
    };
    for (const Case& c : cases) {
        CGLTexture texture;
        const std::vector<DWORD> image = Solid(c.w, c.h, 0xFF336699);
        texture.Upload(image.data(), 0, 0, c.w, c.h, true);
        EXPECT_EQ(texture.GetSize().cx, c.expected.cx) << c.w;
        EXPECT_EQ(texture.GetSize().cy, c.expected.cy) << c.h;
        EXPECT_EQ(GLSizeOf(texture).cx, c.expected.cx);
        EXPECT_EQ(texture.IsSmooth(), c.smoothAfter);
    }
    CGLTexture texture;
    const std::vector<DWORD> image = Solid(100, 50, 0xFF336699);
    texture.Upload(image.data(), 0, 0, 100, 50, true);
    float s0, s1, t0, t1;
    texture.GetTexCoords(s0, s1, t0, t1);
    EXPECT_FLOAT_EQ(s0, 0.109375f);
    EXPECT_FLOAT_EQ(s1, 0.890625f);
    EXPECT_FLOAT_EQ(t0, 0.109375f);
    EXPECT_FLOAT_EQ(t1, 0.890625f);
    // The image sits at column 14, row 7 of the texture.
    const std::vector<DWORD> contents = Contents(texture);
    EXPECT_EQ(contents[7 * 128 + 14], 0xFF336699u);
    EXPECT_EQ(contents[57 * 128 + 14], 0u);
}

// Where the driver takes any size, a picture too large to be smoothed keeps its own size from
// its first upload on; a small one is still padded for its reduced levels.
TEST_F(GLTextureTest, AnUnsmoothedPictureKeepsItsSizeWhereTheDriverTakesAnySize)
{
    SetNonPowerOfTwoFlag(1);
    struct Case {
        int w, h;
        SIZE expected;
        int smoothAfter;
    };
    const Case cases[] = {
        {100, 50, {128, 64}, 1},
        {1024, 768, {1024, 768}, 0},  // padded, 2048 x 1024
        {600, 40, {600, 40}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        CGLTexture texture;
        const std::vector<DWORD> image = Solid(c.w, c.h, 0xFF336699);
        for (int upload = 0; upload < 2; ++upload) {
            texture.Upload(image.data(), 0, 0, c.w, c.h, true);
            EXPECT_EQ(GLSizeOf(texture).cx, c.expected.cx);
            EXPECT_EQ(GLSizeOf(texture).cy, c.expected.cy);
            EXPECT_EQ(texture.IsSmooth(), c.smoothAfter);
        }
    }
}

TEST_F(GLTextureTest, ImagesLargerThanTheMaximumAreScaled)
{
    MaxTextureSize = 1024;
    CGLTexture texture;
    const std::vector<DWORD> image = Solid(1500, 200, 0xFF00FF00);
    texture.Upload(image.data(), 0, 0, 1500, 200, true);
    EXPECT_EQ(GLSizeOf(texture).cx, 1024);
    EXPECT_EQ(GLSizeOf(texture).cy, 256);
    EXPECT_EQ(texture.GetSize().cx, 1500);
    EXPECT_EQ(texture.GetSize().cy, 200);
    float s0, s1, t0, t1;
    texture.GetTexCoords(s0, s1, t0, t1);
    EXPECT_EQ(s0, 0.0f);
    EXPECT_EQ(s1, 1.0f);
    EXPECT_EQ(t0, 0.0f);
    EXPECT_EQ(t1, 1.0f);
}

// GLU widens a picture's channels to 16 bits and counts their bytes in a GLint: from 2^28 pixels
// on the count overflows, and scaling such a picture (a texture past the driver's largest side)
// asked the allocator for a negative size. It is refused before GLU or the pixels are touched (a
// single pixel stands for the picture here); a picture within the count is scaled by GLU.
TEST_F(GLTextureTest, PicturesTooLargeForGlusByteCountAreRefusedUntouched)
{
    const struct {
        SIZE size;
        bool fits;
    } cases[] = {{{16384, 16383}, true}, {{16384, 16384}, false}, {{20000, 14600}, false}, {{1 << 30, 1}, false}, {{0, 5}, false}};
    for (const auto& c : cases) EXPECT_EQ(GluCanScale(c.size), c.fits) << c.size.cx << " x " << c.size.cy;
    const DWORD one = 0xFF102030u;
    DWORD out = 0x12345678u;
    for (const SIZE huge : {SIZE{16384, 16384}, SIZE{20000, 14600}}) {
        EXPECT_NE(GluScaleArgb(&one, huge, &out, SIZE{1, 1}), 0);
        EXPECT_NE(GluScaleArgb(&one, SIZE{1, 1}, &out, huge), 0);
        EXPECT_EQ(out, 0x12345678u);
    }
    const std::vector<DWORD> picture = Solid(4, 2, 0xFF00FF00);
    std::vector<DWORD> scaled(2, 0);
    EXPECT_EQ(GluScaleArgb(picture.data(), SIZE{4, 2}, scaled.data(), SIZE{2, 1}), 0);
    EXPECT_EQ(scaled[0], 0xFF00FF00u);
    EXPECT_EQ(scaled[1], 0xFF00FF00u);
}

TEST_F(GLTextureTest, AnImageSideAtTheMaximumStillDraws)
{
    MaxTextureSize = 64;
    CGLTexture texture;
    texture.SetMipmaps(0);
    const std::vector<DWORD> image = Solid(64, 10, 0xFFFF0000);
    texture.Upload(image.data(), 0, 0, 64, 10, true);
    EXPECT_EQ(GLSizeOf(texture).cx, 64);
    BeginImage(32, 32);
    glEnable(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    DrawTexturedRect({0, 0, 16, 16}, texture);
    glDisable(GL_TEXTURE_2D);
    EXPECT_EQ(Pixel(8, 8, 32, 32), 0xFFFF0000u);
}

TEST_F(GLTextureTest, DirtyUploadsRefreshOnlyTheirBlock)
{
    CGLTexture texture;
    texture.SetMipmaps(0);
    std::vector<DWORD> image = Solid(10, 6, 0xFF000080);
    texture.Upload(image.data(), 0, 0, 10, 6, true); // 16 x 8, image at column 3, row 1
    const int name = texture.GetName();
    image[2 * 10 + 4] = 0xFFFFFFFF;
    image[0] = 0xFF00FF00; // outside the dirty block: must not reach the texture
    texture.SetDirtyRect(4, 2, 5, 3);
    texture.Upload(image.data(), 0, 0, 10, 6, true);
    EXPECT_EQ(texture.GetName(), name);
    EXPECT_EQ(texture.dirty.right, 0);
    std::vector<DWORD> contents = Contents(texture);
    EXPECT_EQ(contents[3 * 16 + 7], 0xFFFFFFFFu);
    EXPECT_EQ(contents[1 * 16 + 3], 0xFF000080u);
    // The next upload, with no dirty rectangle, rebuilds the whole texture.
    texture.Upload(image.data(), 0, 0, 10, 6, true);
    contents = Contents(texture);
    EXPECT_EQ(contents[1 * 16 + 3], 0xFF00FF00u);
}

// A picture texture let go is refilled by the next picture of its size: that one must show its
// own pixels with a new texture's parameters, and a picture of another size its own size.
TEST_F(GLTextureTest, APictureTextureLetGoServesTheNextPictureOfItsSize)
{
    SetNonPowerOfTwoFlag(1);
    CGLTexture first;
    first.SetMipmaps(0);
    const std::vector<DWORD> red = Solid(600, 20, 0xFFFF0000);
    first.Upload(red.data(), 0, 0, 600, 20, true);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    first.Release();

    CGLTexture second, third;
    second.SetMipmaps(0);
    const std::vector<DWORD> blue = Solid(600, 20, 0xFF0000FF);
    second.Upload(blue.data(), 0, 0, 600, 20, true);
    ASSERT_GE(second.GetName(), 0);
    EXPECT_EQ(Contents(second), blue);
    GLint filter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_NEAREST_MIPMAP_LINEAR);
    second.Release();

    third.SetMipmaps(0);
    const std::vector<DWORD> green = Solid(520, 30, 0xFF00FF00);
    third.Upload(green.data(), 0, 0, 520, 30, true);
    EXPECT_EQ(GLSizeOf(third).cx, 520);
    EXPECT_EQ(GLSizeOf(third).cy, 30);
    EXPECT_EQ(Contents(third), green);
}

TEST_F(GLTextureTest, ADirtyUploadWithoutATextureUploadsEverything)
{
    CGLTexture texture;
    const std::vector<DWORD> image = Solid(4, 4, 0xFF123456);
    texture.SetDirtyRect(1, 1, 2, 2);
    texture.Upload(image.data(), 0, 0, 4, 4, true);
    ASSERT_GE(texture.GetName(), 0);
    EXPECT_EQ(Contents(texture)[2 * 8 + 2], 0xFF123456u);
}

TEST_F(GLTextureTest, CreateCenteredAndSetRect)
{
    CGLTexture texture;
    const std::vector<DWORD> pixels = Solid(8, 4, 0xFF000000);
    texture.CreateCentered(pixels.data(), {8, 4}, {5, 3}, true);
    EXPECT_EQ(texture.rect.left, -2);
    EXPECT_EQ(texture.rect.top, -1);
    EXPECT_EQ(texture.rect.right, 3);
    EXPECT_EQ(texture.rect.bottom, 2);
    EXPECT_EQ(GLSizeOf(texture).cx, 8);

    CGLTexture padded;
    padded.SetRect({0, 0, 600, 20}, true);
    EXPECT_EQ(padded.GetSize().cx, 1024);
    EXPECT_EQ(padded.GetSize().cy, 32);
    EXPECT_EQ(padded.IsSmooth(), 0);
}

TEST_F(GLTextureTest, LoadMaskFileTurnsRedIntoAlpha)
{
    CTestFolder folder;
    const std::string path = folder.File("sprite.png");
    const DWORD picture[3] = {0xFF010203, 0xFF020000, 0xFFFF0000};
    ASSERT_TRUE(CImageFile().Save(path, 0, 0, 3, 1, picture));
    CGLTexture texture;
    texture.SetMipmaps(0);
    ASSERT_EQ(texture.LoadMaskFile(path, false), 1);
    EXPECT_EQ(texture.rect.right, 3);
    const std::vector<DWORD> contents = Contents(texture);
    ASSERT_EQ(contents.size(), 3u);
    EXPECT_EQ(contents[0], 0x00010203u); // red 1: transparent, colour bytes as read
    EXPECT_EQ(contents[1], 0x02FFFFFFu); // red 2: white with alpha 2
    EXPECT_EQ(contents[2], 0xFFFFFFFFu);

    // Padded loads pad only where the driver wants powers of two; before any upload has asked
    // it, any size counts as taken.
    ASSERT_EQ(texture.LoadMaskFile(path, true), 1);
    EXPECT_EQ(texture.GetSize().cx, 4);
    EXPECT_EQ(texture.GetSize().cy, 2);
    SetNonPowerOfTwoFlag(-1);
    ASSERT_EQ(texture.LoadMaskFile(path, true), 1);
    EXPECT_EQ(texture.GetSize().cx, 3);
    EXPECT_EQ(texture.GetSize().cy, 1);
}

TEST_F(GLTextureTest, UnreadableMaskFilesAreReportedOnceWithoutABox)
{
    CTestFolder folder;
    std::vector<std::string> reports;
    SetStatusTextSink([&](const std::string& text) { reports.push_back(text); });
    int boxes = 0;
    SetMessageBoxHandler([&](void*, const std::string&, const std::string&, UINT) { return ++boxes, IDOK; });
    ResetFileErrorReports();
    // A TGA header that promises 2 x 2 pixels the file does not hold: a picture that cannot be
    // read whole does not open.
    const std::string truncated = folder.File("short.tga");
    {
        const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 8};
        std::FILE* f = std::fopen(truncated.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(header, 1, sizeof header, f);
        std::fclose(f);
    }
    const std::string missing = folder.File("missing.png");
    CGLTexture texture;
    EXPECT_EQ(texture.LoadMaskFile(missing, true), 0);
    EXPECT_EQ(texture.LoadMaskFile(missing, true), 0);
    EXPECT_EQ(texture.LoadMaskFile(truncated, true), 0);
    SetMessageBoxHandler(nullptr);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], missing + " could not read!");
    EXPECT_EQ(reports[1], truncated + " could not read!");
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(texture.GetName(), -1);
}

TEST_F(GLTextureTest, LargeMaskFilesTakeTheScaledPath)
{
    MaxTextureSize = 64;
    CTestFolder folder;
    const std::string path = folder.File("big.png");
    const std::vector<DWORD> picture = Solid(100, 20, 0xFF808080);
    ASSERT_TRUE(CImageFile().Save(path, 0, 0, 100, 20, picture.data()));
    CGLTexture texture;
    ASSERT_EQ(texture.LoadMaskFile(path, true), 1);
    EXPECT_EQ(GLSizeOf(texture).cx, 64);
    EXPECT_EQ(GLSizeOf(texture).cy, 32);
    EXPECT_EQ(texture.GetSize().cx, 100);
}

TEST_F(GLTextureTest, TheFirstUploadAsksTheDriverAboutAnySize)
{
    SetNonPowerOfTwoFlag(-1);
    CGLTexture texture;
    const std::vector<DWORD> image = Solid(3, 3, 0xFF000000);
    // Asking the driver leaves the texture bound before untouched: here the default texture,
    // which must keep no image.
    glBindTexture(GL_TEXTURE_2D, 0);
    texture.Upload(image.data(), 0, 0, 3, 3, false);
    EXPECT_EQ(GetNonPowerOfTwoFlag(), 1); // Mesa takes any size
    glBindTexture(GL_TEXTURE_2D, 0);
    GLint width = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(width, 0);
    // Even then a smooth texture is padded (its mipmaps want powers of two); a sharp one is not.
    texture.Upload(image.data(), 0, 0, 3, 3, true);
    EXPECT_EQ(texture.GetSize().cx, 4);
    texture.SetMipmaps(0);
    texture.Upload(image.data(), 0, 0, 3, 3, true);
    EXPECT_EQ(texture.GetSize().cx, 3);
}

TEST_F(GLTextureTest, TexturesRememberTheContextGenerationTheyWereMadeIn)
{
    CGLTexture texture;
    EXPECT_FALSE(texture.IsCurrentGeneration());
    const DWORD pixel = 0xFFFFFFFF;
    texture.Upload(&pixel, 0, 0, 1, 1, false);
    EXPECT_TRUE(texture.IsCurrentGeneration());
    // Contexts made anew: the texture belongs to a generation that is gone.
    renderer->ReleaseContexts();
    renderer->Init(nullptr, 0);
    EXPECT_FALSE(texture.IsCurrentGeneration());
}
