#include "paint/DecorationKernels.h"

#include "geometry/ArgbImage.h"
#include "geometry/MaskImage.h"
#include "geometry/SegmentGrid.h"
#include "geometry/Vector3f.h"
#include "geometry/tests/RasterTestUtil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

CArgbImage Image(int w, int h, DWORD colour)
{
    CArgbImage image;
    image.Create(RECT{0, 0, w, h});
    image.Fill(colour);
    return image;
}

CMaskImage Mask(int w, int h, int value)
{
    CMaskImage m;
    m.Create(w, h, value);
    return m;
}

}  // namespace

TEST(DecorationKernelsTest, FlatReliefIsFlat)
{
    ReliefSettings s;
    s.enable = 1;
    s.depth = 3;
    s.angle = 30;
    const CMaskImage heights = Mask(20, 20, 200);
    const RECT all{0, 0, 20, 20}, inner{5, 5, 15, 15};
    auto relief = BuildReliefMap(s, nullptr, heights, all, inner);
    ASSERT_NE(relief, nullptr);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool in = x >= 5 && x < 15 && y >= 5 && y < 15;
            ASSERT_EQ(relief->bits[y * 20 + x], in ? 127 : 255) << x << " " << y;
        }
    s.depth = 0;
    EXPECT_EQ(BuildReliefMap(s, nullptr, heights, all, inner), nullptr);
    s.depth = -2;
    relief = BuildReliefMap(s, nullptr, heights, all, inner);
    EXPECT_EQ(relief->bits[0], 0);
}

TEST(DecorationKernelsTest, ShadingAndCompositionUnder)
{
    const CArgbImage fill = Image(2, 1, 0xFF406080);
    const CMaskImage mask = Mask(2, 1, 255);
    CMaskImage relief = Mask(2, 1, 127);
    relief.bits[1] = 255;
    CArgbImage dest = Image(2, 1, 0);
    ShadeWithRelief(fill, mask, relief, RGB(255, 255, 255), dest);
    EXPECT_EQ(dest.pixels[0], 0xFF406080u);
    EXPECT_EQ(dest.pixels[1], 0xFF406080u);

    relief.bits[0] = 255;  // f = (1020 - 508) / 3 = 170
    dest.Fill(0);
    ShadeWithRelief(fill, mask, relief, RGB(255, 0, 0), dest);
    EXPECT_EQ(dest.pixels[0], 0xFF406080u);  // 255 counts as flat
    relief.bits[0] = 200;                    // f = (800 - 508) / 3 = 97
    ShadeWithRelief(fill, mask, relief, RGB(255, 0, 0), dest);
    EXPECT_EQ(dest.pixels[0], 0xFF406080u);  // an opaque destination stays on top
    dest.Fill(0);
    ShadeWithRelief(fill, mask, relief, RGB(255, 0, 0), dest);
    EXPECT_EQ(dest.pixels[0], 0xFF406080u + (((255 * 97) >> 8) << 16));

    struct Case {
        DWORD s, e, expected;
    };
    const Case cases[] = {
        {0xFF112233, 0xFF445566, 0xFF445566},  // under an opaque pixel: unchanged
        {0x80112233, 0x00445566, 0x80112233},  // under a transparent one: the source
        {0x00112233, 0x80445566, 0x80445566},  // a transparent source changes nothing
        {0xFF000000, 0x80FFFFFF, 0xFF7F807F},  // opaque source: weight ea; green rounded up
    };
    for (const Case& c : cases) EXPECT_EQ(CompositeUnder(c.s, c.e), c.expected) << std::hex << c.s << " " << c.e;

    // Masked alpha: an opaque source takes the mask byte.
    CArgbImage under = Image(1, 1, 0);
    CompositeUnderWithMask(Mask(1, 1, 100), Image(1, 1, 0xFF010203), under);
    EXPECT_EQ(under.pixels[0], 0x64010203u);
}

TEST(DecorationKernelsTest, MaskMultiplicationAndShade)
{
    CArgbImage image = Image(3, 2, 0xFF808080);
    image.pixels[1] = 0x64808080;
    MultiplyAlphaByMask(image, Mask(7, 5, 255), false, false);
    EXPECT_EQ(image.pixels[0] >> 24, 254u);
    EXPECT_EQ(image.pixels[1] >> 24, (100u * 255) >> 8);
    MultiplyAlphaByMask(image, Mask(2, 2, 255), true, false);  // smaller source: resampled
    EXPECT_EQ(image.pixels[0] >> 24, (254u * 255) >> 8);

    CMaskImage target = Mask(4, 4, 200);
    CMaskImage centred = Mask(6, 6, 0);
    for (int y = 1; y < 5; ++y)
        for (int x = 1; x < 5; ++x) centred.bits[y * 6 + x] = 255;
    MultiplyMaskByMask(target, centred, true, false);  // the centred 4 x 4 part
    for (int i = 0; i < 16; ++i) EXPECT_EQ(target.bits[i], (200 * 255) >> 8);

    CArgbImage shade = Image(2, 1, 0xFF00FF40);
    LightenDarkenByMask(shade, Mask(1, 1, 128));
    EXPECT_EQ(shade.pixels[0], 0xFF00FF40u);
    LightenDarkenByMask(shade, Mask(1, 1, 255));
    EXPECT_EQ(shade.pixels[0], 0xFF7EFF9Eu);  // half-way to 255, a rounding step short
    shade.Fill(0x80FF8000);
    LightenDarkenByMask(shade, Mask(1, 1, 0));
    EXPECT_EQ(shade.pixels[0], 0x80804000u);
}

TEST(DecorationKernelsTest, PipeHeightFollowsTheDistanceToTheOutline)
{
    // A segment there and back along row 10; the light writes the profile height into blue.
    CPolygonRasterizer outline;
    outline.AddContour(raster_test::Polygon({{0, 10}, {30, 10}}));
    CSegmentGrid grid;
    grid.Allocate({0, 0, 30, 30});
    outline.BuildSegmentMap(grid.cells, 30, 30, 4);
    outline.BuildSegmentTables();

    PipeSettings pipe;
    pipe.radius = 4.0f;
    CVector3f lastNormal, lastPoint;
    pipe.light = [&](DWORD colour, const CVector3f& normal, const CVector3f& point) {
        lastNormal = normal;
        lastPoint = point;
        return (colour & 0xFFFFFF00) | static_cast<DWORD>(std::lround(normal.z * 200));
    };
    CMaskImage mask = Mask(30, 30, 0);
    CArgbImage work = Image(30, 30, 0xFF808000);
    CArgbImage dest = Image(30, 30, 0);
    struct Case {
        int x, y, maskByte;
        DWORD expected;
    };
    const Case cases[] = {
        {15, 10, 255, 0xFF8080C8},  // on the outline: z = 1
        {15, 12, 255, 0xFF8080AD},  // D = 2 of 4: z = sqrt(0.75)
        {15, 25, 255, 0xFF808000},  // no segment listed: D is the radius, z = 0
        {16, 10, 100, 0x648080C8},  // opaque lit colour takes the mask byte as alpha
    };
    for (const Case& c : cases) mask.bits[c.y * 30 + c.x] = static_cast<BYTE>(c.maskByte);
    dest.pixels[20 * 30 + 5] = 0xFF123456;  // under the mask but already opaque: stays
    mask.bits[20 * 30 + 5] = 255;
    ShadePipe(pipe, outline, grid, mask, work, dest);
    for (const Case& c : cases) EXPECT_EQ(dest.pixels[c.y * 30 + c.x], c.expected) << c.x << "," << c.y;
    EXPECT_EQ(dest.pixels[20 * 30 + 5], 0xFF123456u);
    EXPECT_EQ(dest.pixels[0], 0u);  // outside the mask

    // The normal points away from the nearest outline point; the point is centred on the image.
    mask.Create(30, 30, 0);
    mask.bits[12 * 30 + 15] = 255;
    ShadePipe(pipe, outline, grid, mask, work, dest);
    EXPECT_NEAR(lastNormal.x, 0.0f, 1e-5);
    EXPECT_NEAR(lastNormal.y, 0.5f, 1e-5);
    EXPECT_NEAR(lastPoint.x, 0.0f, 1e-5);
    EXPECT_NEAR(lastPoint.y, -3.0f, 1e-5);
    EXPECT_NEAR(lastPoint.z, std::sqrt(0.75f) * 4.0f, 1e-4);
}
