/*
 * Checks how a rendering becomes a palette image: its size, bit depth, transparent entry and the
 * palette it is reduced to. Three tests drive a CFrameCache directly, giving it a picture, and a
 * palette or frame info where needed, before CreatePalImage, and then reading the image back. The
 * last goes through the frame list's export and compares palettes kept from an earlier export with
 * freshly cut ones. The scene's project settings and the list's paletteMode and paletteStyle are
 * shared state that steers the result, so tests set those they depend on first.
 */
#include "gif/FrameCache.h"
#include "gif/tests/FrameRendering.h"
#include "gif/tests/GifTestUtil.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/tests/SceneFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace giftest;

namespace {

class FrameCacheTest : public SceneTest {
protected:
    // Every pixel has a different colour, so a palette with fewer entries than pixels forces a
    // real reduction. At the largest size used here, 48 pixels, the product stays below 0x01000000
    // and leaves the alpha byte at 0xFF.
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
    // Pairs of requested colours and expected bits per pixel: 16 colours still fit 4 bits, while
    // 17 need the next depth, 8.
    for (const auto& [count, bits] : {std::pair{2, 1}, std::pair{16, 4}, std::pair{17, 8}}) {
        // With 1 as the last argument the picture supplies only the size: every index is 0, and
        // the colour limit is 2 whatever count is asked for.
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
    // Right and bottom are exclusive, so this cuts an area of 3 by 2 pixels out of the 5 by 3
    // picture.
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
    // The key colour 0xFF00FF00 is stored in the palette without its alpha.
    EXPECT_EQ(img->GetPaletteColor(img->GetTransIndex()), 0x00FF00u);
    EXPECT_EQ(own.GetCount(), 4) << "per-frame palettes fill the frame's palette";
}

TEST_F(FrameCacheTest, UserAndGlobalPalettesAreUsedAsTheyAre)
{
    CScene& scene = InitializedScene();
    CFrameList* list = scene.GetFrameList();
    ASSERT_NE(list, nullptr);
    std::vector<DWORD> colours;
    // Forty distinct greys; the brightest is 39 * 6 = 234 in each channel, so no channel spills
    // into the next.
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
        // The 16 asked for gives way to the 40 colours of the ready palette, which need 8 bits.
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
    // The same call as in the loop now cuts a new palette into user, so the 16 is a real limit and
    // 4 bits are enough.
    cache.CreatePalImage(16, 0, 0);
    EXPECT_LE(user.GetCount(), 16);
    EXPECT_EQ(cache.GetPalImage()->GetBpp(), 4);
}

// The palettes kept between reductions (each frame's own cut, and the cut over all frames) follow
// every change of what they were cut from: after each change the exported palettes are those a
// first export of the same project gives.
TEST_F(FrameCacheTest, KeptPalettesFollowTheirRenderingsCountAndKey)
{
    CScene& scene = InitializedScene();
    scene.SetCanvasSize(8, 6);
    CFrameList* list = scene.GetFrameList();
    list->SetFrameCount(2, 0, 0);
    auto render = [&](int frame, DWORD tint) {
        auto img = Picture(8, 6);
        // The tint changes only colour bits, since the tints passed in have a zero alpha byte.
        for (int i = 0; i < 48; ++i) img->pixels[i] ^= tint;
        SetFrameRendering(*list->GetAt(frame), std::move(img));
    };
    // The palettes of all frames as the export hands them out.
    auto exported = [&] {
        std::vector<std::vector<DWORD>> out;
        auto frames = list->PrepareFramesForExport(1, 0, 1);
        for (CDibImage* image : *frames) {
            std::vector<DWORD> p;
            // Colours are copied out, so one export's result can still be compared after the next
            // export.
            for (DWORD i = 0; i < image->GetNumColors(); ++i) p.push_back(image->GetPaletteColor(static_cast<int>(i)));
            out.push_back(p);
        }
        return out;
    };
    // The same project exported by a list that has kept nothing.
    auto afresh = [&] {
        for (int f = 0; f < 2; ++f) {
            CFrame* frame = list->GetAt(f);
            auto copy = std::make_unique<CArgbImage>();
            copy->Create(RECT{0, 0, 8, 6});
            // The pixels are copied before SetFrameRendering replaces the image they come from.
            // The new rendering has the same content, so both exports should agree.
            std::copy(frame->GetArgbImage()->pixels, frame->GetArgbImage()->pixels + 48, copy->pixels);
            SetFrameRendering(*frame, std::move(copy));
        }
        return exported();
    };

    struct Case {
        const char* change;
        int paletteMode;
        std::function<void()> apply;
    } cases[] = {
        {"frame 1 drawn again in other colours", 0, [&] { render(1, 0x00FF0000); }},
        {"another count", 0, [&] { list->globalPalette.SetColors(nullptr, 5); }},
        {"the user's colours in the palette", 0, [&] {
             // The grey palette has as many entries as the one it replaces, so only the colours
             // tell that something changed.
             std::vector<DWORD> grey(list->globalPalette.GetCount(), 0x808080u);
             list->globalPalette.SetColors(grey.data(), static_cast<int>(grey.size()));
         }},
        {"another transparent key", 0, [&] { scene.GetProjectSet().fillColor = 0xFF123456u; }},
        {"another transparent key, own palettes", 1, [&] { scene.GetProjectSet().fillColor = 0xFF654321u; }},
    };
    for (const Case& c : cases) {
        list->paletteMode = c.paletteMode;
        list->paletteStyle = 0;
        // Each case starts from the same seven colours, key and renderings, because the case
        // before may have changed any of them.
        list->globalPalette.SetColors(nullptr, 7);
        scene.GetProjectSet().fillColor = 0xFF000000u;
        for (int f = 0; f < 2; ++f) {
            CFrameInfo info = list->GetAt(f)->GetInfo();
            info.transparent = 1;
            info.colorCount = 7;
            list->GetAt(f)->SetInfo(info);
            render(f, static_cast<DWORD>(f) * 0x000F0F0Fu);
        }
        // This export's result is dropped; it is run so that there are kept palettes for the
        // change to outdate.
        exported();
        c.apply();
        // Changes such as a new fillColor are plain assignments that notify no frame, so both
        // frames are marked stale by hand before the next export.
        for (int f = 0; f < 2; ++f) list->GetAt(f)->optimizeStale = 1;
        // This must be a statement of its own before afresh(), which replaces the renderings;
        // inside one call the order of the two exports would not be fixed.
        const auto kept = exported();
        EXPECT_EQ(kept, afresh()) << c.change;
    }
}

}  // namespace
