// The closing picture's window shape and text: regions from bitmaps, the text's lines, and a
// rendered closing picture whose transparent colour cuts the shape.

#include "platform/AppEntry.h"
#include "player/PackageImages.h"
#include "player/tests/PlayerTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace playertest;

namespace {

// A bottom-up bitmap built from rows given top first; '#' is red, '.' the colour 0x00102030.
std::vector<BYTE> Bitmap(const std::vector<std::string>& rowsTopFirst, int bytesPerPixel, BITMAPINFOHEADER& header)
{
    const int width = static_cast<int>(rowsTopFirst[0].size());
    const int height = static_cast<int>(rowsTopFirst.size());
    const std::size_t stride = (static_cast<std::size_t>(width) * bytesPerPixel + 3) & ~std::size_t{3};
    std::vector<BYTE> pixels(stride * static_cast<std::size_t>(height), 0xEE);
    for (int y = 0; y < height; ++y) {
        BYTE* row = pixels.data() + static_cast<std::size_t>(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            BYTE* p = row + static_cast<std::size_t>(x) * bytesPerPixel;
            const bool background = rowsTopFirst[y][x] == '.';
            p[0] = background ? 0x30 : 0x00;  // blue
            p[1] = background ? 0x20 : 0x00;  // green
            p[2] = background ? 0x10 : 0xFF;  // red
            if (bytesPerPixel == 4) p[3] = static_cast<BYTE>(x * 17);  // whatever the top byte
        }
    }
    header = BITMAPINFOHEADER{};
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bytesPerPixel * 8);
    return pixels;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

TEST(PlayerDrawing, RegionRectanglesOfSmallBitmaps)
{
    const std::vector<std::string> rows = {"##..#", ".....", ".###.", "#...#"};
    const std::vector<RECT> expected = {{0, 0, 2, 1}, {4, 0, 5, 1}, {1, 2, 4, 3}, {0, 3, 1, 4}, {4, 3, 5, 4}};
    for (int bytes : {3, 4}) {
        BITMAPINFOHEADER header;
        const auto pixels = Bitmap(rows, bytes, header);
        // The colour's top byte is never looked at.
        for (COLORREF colour : {COLORREF{0x00302010}, COLORREF{0xFF302010}, COLORREF{0x7F302010}}) {
            const auto rects = RegionRectsFromBitmap(header, pixels.data(), colour, true);
            ASSERT_EQ(expected.size(), rects.size()) << bytes;
            for (std::size_t i = 0; i < rects.size(); ++i) EXPECT_TRUE(SameRect(expected[i], rects[i])) << i;
        }
        // The other use: the pixels of the colour.
        const auto inverse = RegionRectsFromBitmap(header, pixels.data(), 0x302010, false);
        ASSERT_FALSE(inverse.empty());
        EXPECT_TRUE(SameRect(RECT{2, 0, 4, 1}, inverse[0]));
    }
    // Other depths have no pixel of the colour: every row is one rectangle.
    BITMAPINFOHEADER header;
    auto pixels = Bitmap(rows, 4, header);
    header.biBitCount = 16;
    header.biWidth = 5 * 2;
    EXPECT_EQ(4u, RegionRectsFromBitmap(header, pixels.data(), 0x302010, true).size());
}

TEST(PlayerDrawing, RegionIsTheSameAcrossBatches)
{
    StartWindowLayer("test_player");
    // A checkerboard of 120 x 80 has 4800 one-pixel runs: three batches.
    std::vector<std::string> rows(80, std::string(120, '.'));
    for (int y = 0; y < 80; ++y)
        for (int x = (y & 1); x < 120; x += 2) rows[y][x] = '#';
    BITMAPINFOHEADER header;
    const auto pixels = Bitmap(rows, 4, header);
    const auto rects = RegionRectsFromBitmap(header, pixels.data(), 0x302010, true);
    ASSERT_EQ(4800u, rects.size());
    CRgn all;
    all.CreateFromRects(rects);
    CRgn batched;
    batched.Attach(BuildRegionFromBitmap(header, pixels.data(), 0x302010, true));
    EXPECT_TRUE(batched.EqualRgn(&all));
    for (int y = 0; y < 80; y += 7)
        for (int x = 0; x < 120; x += 3) EXPECT_EQ(rows[y][x] == '#', batched.PtInRegion(x, y) != 0) << x << "," << y;

    // All of the colour: an empty region.
    const auto blank = Bitmap(std::vector<std::string>(3, "...."), 4, header);
    CRgn empty;
    empty.Attach(BuildRegionFromBitmap(header, blank.data(), 0x302010, true));
    RECT box{};
    EXPECT_EQ(NULLREGION, empty.GetRgnBox(&box));
}

TEST(PlayerDrawing, ClosingTextLines)
{
    EXPECT_EQ(nullptr, NextTextLine("one"));
    EXPECT_EQ(nullptr, NextTextLine("one\r\n"));
    EXPECT_STREQ("two", NextTextLine("one\r\ntwo"));
    EXPECT_STREQ("\r\ntwo", NextTextLine("one\r\n\r\ntwo"));

    std::vector<std::string> measured;
    const auto lines = LayoutClosingText("Hello\r\n\r\nWorld", [&](const std::string& piece) {
        measured.push_back(piece);
        return 20;
    });
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ(10, lines[0].y);
    for (const auto& line : lines) EXPECT_EQ(10, line.x) << "every line keeps the left margin";
    EXPECT_EQ("Hello", lines[0].text);
    EXPECT_EQ(30, lines[1].y);
    EXPECT_EQ("", lines[1].text);
    EXPECT_EQ(50, lines[2].y) << "two line heights below the first";
    EXPECT_EQ("World", lines[2].text);
    EXPECT_EQ("Hello\r\n", measured[0]) << "a line is measured with its CR LF";
    for (const auto& line : lines) EXPECT_EQ(std::string::npos, line.text.find_first_of("\r\n"));
    // A CR LF at the very end is not drawn.
    const auto trailing = LayoutClosingText("Bye\r\n", [](const std::string&) { return 20; });
    ASSERT_EQ(1u, trailing.size());
    EXPECT_EQ("Bye", trailing[0].text);
    EXPECT_TRUE(LayoutClosingText("", [](const std::string&) { return 20; }).empty());
}

TEST(PlayerDrawing, ClosingPictureShape)
{
    StartWindowLayer("test_player");
    // A 256-colour picture: left half index 0, right half index 1; index 1 is the transparent colour.
    const int w = 16, h = 8;
    auto block = FrameBlock(w, h, 256, 0, 0);
    for (int y = 0; y < h; ++y)
        for (int x = w / 2; x < w; ++x) block[8 + 1024 + static_cast<std::size_t>(y) * 16 + x] = 1;
    const auto blob = Blob(w, h, {{block}});
    PackageFrames frames;
    std::string error;
    ASSERT_TRUE(DecompressFrames(blob.data(), blob.size(), frames, error)) << error;
    PackageSettings settings;
    // Palette entry 1 is blue 1, green 254, red 7: COLORREF 0x01FE07, top byte set.
    settings.transColor = 0xFF01FE07;
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    CRgn region;
    region.Attach(RenderClosingPicture(&screen, frames.frames[0], w, h, 32, 16, &settings, false));
    RECT box{};
    ASSERT_EQ(SIMPLEREGION, region.GetRgnBox(&box));
    EXPECT_EQ(0, box.left);
    EXPECT_EQ(0, box.top);
    EXPECT_EQ(16, box.right) << "the stretched transparent half is cut away";
    EXPECT_EQ(16, box.bottom);
}

// The closing text is written inside the balloon, not on its outline: over a picture that is
// all transparent colour, the window's shape is the text alone, and it starts 10 pixels in from
// the left edge as from the top.
TEST(PlayerDrawing, ClosingTextKeepsItsMarginFromTheLeftEdge)
{
    StartWindowLayer("test_player");
    const int w = 120, h = 60;
    const auto blob = Blob(w, h, {{FrameBlock(w, h, 256, 0, 1)}});
    PackageFrames frames;
    std::string error;
    ASSERT_TRUE(DecompressFrames(blob.data(), blob.size(), frames, error)) << error;
    PackageSettings settings;
    settings.faceName = "DejaVu Sans";
    settings.fontHeight = 20;
    settings.textColor = 0x0000FF;
    settings.transColor = 0x01FE07;  // palette entry 1, which every pixel shows
    settings.text = "Hi\r\nIll";
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    CRgn region;
    region.Attach(RenderClosingPicture(&screen, frames.frames[0], w, h, w, h, &settings, true));
    RECT box{};
    ASSERT_NE(NULLREGION, region.GetRgnBox(&box)) << "the text left no pixels in the shape";
    EXPECT_GE(box.left, 10) << "the text runs on the picture's left edge";
    EXPECT_LE(box.left, 14);
    EXPECT_GE(box.top, 10);
}
