#include "gif/FrameCache.h"
#include "gif/tests/GifTestUtil.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "platform/Folders.h"

#include <gtest/gtest.h>

using namespace giftest;

namespace {

class FrameCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetFolderOverride(TempDir());
        DestroyScene();
    }
    void TearDown() override
    {
        DestroyScene();
        SetFolderOverride("");
    }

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

}  // namespace
