#include "gif/FrameCache.h"
#include "gif/tests/GifTestUtil.h"
#include "model/tests/SceneFixture.h"

#include <gtest/gtest.h>

using namespace giftest;

namespace {

class FrameCacheTest : public SceneTest {
protected:
    static std::unique_ptr<CArgbImage> Picture(int w, int h)
    {
        auto img = std::make_unique<CArgbImage>();
        img->Create(RECT{0, 0, w, h});
        for (int i = 0; i < w * h; ++i) img->pixels[i] = 0xFF000000 | static_cast<DWORD>(i * 0x030507);
        return img;
    }
};

TEST_F(FrameCacheTest, BlankPlaceholderIsZeroedWithTwoEntries)
{
    CFrameCache cache;
    cache.SetArgbImage(Picture(5, 3));
    for (const auto& [count, bits] : {std::pair{2, 1}, std::pair{16, 4}, std::pair{17, 8}}) {
        cache.CreatePalImage(count, 0, 1);
        const CDibImage* img = cache.GetPalImage();
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->GetBpp(), bits);
        EXPECT_EQ(img->GetWidth(), 5);
        EXPECT_EQ(img->GetColorLimit(), 2);
        for (LONG y = 0; y < 3; ++y)
            for (LONG x = 0; x < 5; ++x) EXPECT_EQ(img->GetPixelIndex(x, y), 0);
        for (DWORD i = 0; i < img->GetNumColors(); ++i) EXPECT_EQ(img->GetPaletteColor(static_cast<int>(i)), 0u);
    }
    cache.Release();
    EXPECT_EQ(cache.GetPalImage(), nullptr);
    EXPECT_EQ(cache.GetArgbImage(), nullptr);
}

TEST_F(FrameCacheTest, ReducesWithTheFrameListsPaletteMode)
{
    CScene& scene = GetScene();
    scene.GetProjectSet().ditherDegree = 0.0f;
    CPaletteData own;
    CFrameInfo info;
    info.transparent = 1;
    info.delay = 17;
    info.disposal = 1;
    info.rect = RECT{1, 1, 4, 3};
    CFrameCache cache;
    cache.SetInfo(info);
    cache.SetArgbImage(Picture(5, 3));
    cache.SetPaletteData(&own);
    cache.CreatePalImage(4, 0xFF00FF00, 0);
    const CDibImage* img = cache.GetPalImage();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->GetWidth(), 3);
    EXPECT_EQ(img->GetHeight(), 2);
    EXPECT_EQ(img->GetXOffset(), 1);
    EXPECT_EQ(img->GetFrameDelay(), 17u);
    EXPECT_EQ(img->GetDisposal(), 1);
    ASSERT_GE(img->GetTransIndex(), 0);
    EXPECT_EQ(img->GetPaletteColor(img->GetTransIndex()), 0x00FF00u);
    EXPECT_EQ(own.GetCount(), 4) << "per-frame palettes fill the frame's palette";
}

TEST_F(FrameCacheTest, UserAndGlobalPalettesAreUsedAsTheyAre)
{
    CScene& scene = InitializedScene();
    CFrameList* list = scene.GetFrameList();
    ASSERT_NE(list, nullptr);
    std::vector<DWORD> colours;
    for (int i = 0; i < 40; ++i) colours.push_back(static_cast<DWORD>(i * 6) * 0x010101u);
    CPaletteData user;
    user.SetColors(colours.data(), 40);

    struct Case {
        int mode, style;
    };
    // A user palette, a global palette, and a user-edited global palette: 40 colours, 8 bits.
    for (const Case c : {Case{1, 1}, Case{0, 0}, Case{0, 1}}) {
        list->paletteMode = c.mode;
        list->paletteStyle = c.style;
        CFrameCache cache;
        cache.SetArgbImage(Picture(6, 4));
        cache.SetPaletteData(&user);
        cache.CreatePalImage(16, 0, 0);
        const CDibImage* img = cache.GetPalImage();
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->GetBpp(), 8) << c.mode << "/" << c.style;
        EXPECT_EQ(img->GetColorLimit(), 40);
        EXPECT_EQ(img->GetPaletteColor(39), colours[39]);
        EXPECT_EQ(user.GetCount(), 40) << "the palette passed in is not rebuilt";
    }
    // Per-frame palettes in the optimised style build the frame's own.
    list->paletteMode = 1;
    list->paletteStyle = 0;
    CFrameCache cache;
    cache.SetArgbImage(Picture(6, 4));
    cache.SetPaletteData(&user);
    cache.CreatePalImage(16, 0, 0);
    EXPECT_LE(user.GetCount(), 16);
    EXPECT_EQ(cache.GetPalImage()->GetBpp(), 4);
}

}  // namespace
