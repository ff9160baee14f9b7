#include "gif/QuantizeFrame.h"
#include "gif/tests/GifTestUtil.h"
#include "gif/tests/SyntheticFrames.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

std::vector<DWORD> Picture(LONG w, LONG h)
{
    std::vector<DWORD> px;
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x)
            px.push_back(0xFF000000 | static_cast<DWORD>(x * 40) << 16 | static_cast<DWORD>(y * 50) << 8 | 0x20);
    return px;
}

CPaletteData Ramp(int n)
{
    std::vector<DWORD> c;
    for (int i = 0; i < n; ++i) c.push_back(static_cast<DWORD>(i * 255 / std::max(1, n - 1)) * 0x010101u);
    CPaletteData p;
    p.SetColors(c.data(), n);
    return p;
}

TEST(QuantizeFrame, BitsFollowTheFinalColourCount)
{
    struct Case {
        int count;
        int bits;
    };
    const auto px = Picture(6, 5);
    for (const Case c : {Case{2, 1}, Case{3, 4}, Case{16, 4}, Case{17, 8}}) {
        CPaletteData pal = Ramp(c.count);
        auto img = QuantizeFramePixels({}, {}, px.data(), 6, 5, c.count, 0, &pal);
        EXPECT_EQ(img->GetBpp(), c.bits) << c.count;
        EXPECT_EQ(img->GetColorLimit(), c.count);
        EXPECT_EQ(BitsForColorCount(c.count), c.bits);
    }
    // A user palette of 40 colours for a frame asking for 16 still gets all 40 indices.
    CPaletteData user = Ramp(40);
    FrameQuantizeSettings s;
    s.perFramePalettes = true;
    s.userPalette = true;
    auto img = QuantizeFramePixels({}, s, px.data(), 6, 5, 16, 0, &user);
    EXPECT_EQ(img->GetBpp(), 8);
    EXPECT_EQ(img->GetColorLimit(), 40);
}

TEST(QuantizeFrame, CropsToTheFrameRectangle)
{
    const auto px = Picture(8, 6);
    CPaletteData pal = Ramp(16);
    struct Case {
        RECT rect;
        LONG x, y, w, h;
    };
    const Case cases[] = {
        {{2, 1, 5, 4}, 2, 1, 3, 3},
        {{0, 0, 0, 0}, 0, 0, 8, 6},        // empty: the whole picture
        {{20, 20, 30, 30}, 0, 0, 8, 6},    // outside: the whole picture
        {{6, 4, 12, 9}, 6, 4, 2, 2},       // cut at the picture's edge
    };
    for (const Case& c : cases) {
        FrameQuantizeInfo info;
        info.frameRect = c.rect;
        info.delay = 12;
        info.disposal = 2;
        auto img = QuantizeFramePixels(info, {}, px.data(), 8, 6, 16, 0, &pal);
        EXPECT_EQ(img->GetXOffset(), c.x);
        EXPECT_EQ(img->GetYOffset(), c.y);
        EXPECT_EQ(img->GetWidth(), c.w);
        EXPECT_EQ(img->GetHeight(), c.h);
        EXPECT_EQ(img->GetFrameDelay(), 12u);
        EXPECT_EQ(img->GetDisposal(), 2);
    }
}

// A frame rectangle dragged over the picture's top-left corner, (-50, -50) to (40, 40), is
// stored as dragged; the exported frame is its part inside the picture, and giflib reads it at
// (0, 0), 40 x 40, inside the logical screen.
TEST(QuantizeFrame, ARectangleOverTheTopLeftCornerExportsAFrameGiflibReadsInsideTheScreen)
{
    std::vector<DWORD> px;
    for (LONG y = 0; y < 80; ++y)
        for (LONG x = 0; x < 100; ++x) px.push_back(0xFF000000 | static_cast<DWORD>(x * 2) << 16 | static_cast<DWORD>(y * 3) << 8);
    CPaletteData pal = Ramp(16);
    FrameQuantizeInfo whole, corner;
    corner.frameRect = RECT{-50, -50, 40, 40};
    auto first = QuantizeFramePixels(whole, {}, px.data(), 100, 80, 16, 0, &pal);
    auto second = QuantizeFramePixels(corner, {}, px.data(), 100, 80, 16, 0, &pal);
    CGifImage gif;
    const std::vector<BYTE> bytes = giftest::Encode(gif, {first.get(), second.get()}, false);
    giftest::GiflibFile g(bytes);
    ASSERT_NE(g.gif, nullptr) << "giflib error " << g.error;
    ASSERT_EQ(g.gif->ImageCount, 2);
    EXPECT_EQ(g.gif->SWidth, 100);
    EXPECT_EQ(g.gif->SHeight, 80);
    const GifImageDesc& d = g.gif->SavedImages[1].ImageDesc;
    EXPECT_EQ(d.Left, 0);
    EXPECT_EQ(d.Top, 0);
    EXPECT_EQ(d.Width, 40);
    EXPECT_EQ(d.Height, 40);
    EXPECT_LE(d.Left + d.Width, g.gif->SWidth);
    EXPECT_LE(d.Top + d.Height, g.gif->SHeight);
}

TEST(QuantizeFrame, TransparentIndexIsTheEntryNearestTheBackground)
{
    const auto px = Picture(6, 5);
    const DWORD background = 0xFF123456;  // alpha ignored
    FrameQuantizeInfo info;
    info.transparent = true;
    FrameQuantizeSettings own;
    own.perFramePalettes = true;
    CPaletteData pal;
    auto img = QuantizeFramePixels(info, own, px.data(), 6, 5, 8, background, &pal);
    ASSERT_GE(img->GetTransIndex(), 0);
    EXPECT_EQ(img->GetPaletteColor(img->GetTransIndex()), 0x123456u);
    EXPECT_EQ(pal.GetColor(img->GetTransIndex()), 0x123456u) << "the frame's palette receives it";

    // A global palette without the colour: the nearest entry, unchanged.
    CPaletteData global = Ramp(4);  // 0, 85, 170, 255 greys
    auto g = QuantizeFramePixels(info, {}, px.data(), 6, 5, 4, background, &global);
    EXPECT_EQ(g->GetTransIndex(), 1);
    EXPECT_EQ(g->GetPaletteColor(1), 0x555555u);

    info.transparent = false;
    auto none = QuantizeFramePixels(info, own, px.data(), 6, 5, 8, background, &pal);
    EXPECT_EQ(none->GetTransIndex(), -1);
}

TEST(QuantizeFrame, OneColourFrameGetsTwoEntries)
{
    const std::vector<DWORD> px(12, 0xFF4080C0);
    FrameQuantizeSettings own;
    own.perFramePalettes = true;
    own.ditherDegree = 100.0f;
    CPaletteData pal;
    auto img = QuantizeFramePixels({}, own, px.data(), 4, 3, 256, 0, &pal);
    EXPECT_EQ(img->GetBpp(), 1);
    EXPECT_EQ(img->GetColorLimit(), 2);
    EXPECT_EQ(img->GetPaletteColor(0), 0x4080C0u);
    EXPECT_EQ(img->GetPaletteColor(1), 0u);
    for (LONG y = 0; y < 3; ++y)
        for (LONG x = 0; x < 4; ++x) EXPECT_EQ(img->GetPixelIndex(x, y), 0);
    EXPECT_EQ(pal.GetCount(), 1);

    // A picture of no pixels gives an empty image and reads nothing.
    auto empty = QuantizeFramePixels({}, own, nullptr, 0, 0, 16, 0, &pal);
    EXPECT_EQ(empty->GetWidth(), 0);
}

TEST(QuantizeFrame, MemosGiveTheSameImagesAtEveryStrengthAlsoPastTheKeptSearches)
{
    // Frames with palettes of their own, reduced at one strength and again at another with
    // their memos, as the preview does; more frames than keep a search of their own. Each
    // image must be what a reduction without a memo gives.
    constexpr int kW = 24, kH = 18, kFrames = 80;
    std::vector<std::vector<DWORD>> pictures;
    for (int i = 0; i < kFrames; ++i) pictures.push_back(synth::Frame(true, kW, kH, i));
    std::vector<FramePaletteMemo> memos(kFrames);
    FrameQuantizeSettings settings;
    settings.perFramePalettes = true;
    auto indices = [&](const CDibImage& image) {
        std::vector<BYTE> out;
        for (LONG y = 0; y < kH; ++y)
            for (LONG x = 0; x < kW; ++x) out.push_back(image.GetPixelIndex(x, y));
        return out;
    };
    for (const float degree : {100.0f, 0.0f, 40.0f}) {
        settings.ditherDegree = degree;
        for (int i = 0; i < kFrames; ++i) {
            const DWORD* px = pictures[static_cast<std::size_t>(i)].data();
            CPaletteData kept, fresh;
            auto got = QuantizeFramePixels({}, settings, px, kW, kH, 32, 0, &kept, &memos[static_cast<std::size_t>(i)]);
            auto want = QuantizeFramePixels({}, settings, px, kW, kH, 32, 0, &fresh);
            ASSERT_EQ(indices(*got), indices(*want)) << "frame " << i << " at " << degree;
        }
    }
}

}  // namespace
