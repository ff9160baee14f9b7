/*
 * Writes a small GIF to a temporary file and checks the size and two pixels of the bitmap loaded
 * from it, then expects null for a missing file and for a PNG.
 */
#include "gif/LoadImageAsBitmap.h"
#include "gif/tests/GifTestUtil.h"
#include "platform/Bitmap.h"

#include <gtest/gtest.h>

using namespace giftest;

namespace {

TEST(LoadImageAsBitmap, GifGivesABitmapOfItsSizeOthersGiveNull)
{
    auto frame = MakeFrame(7, 5, 4, [](LONG x, LONG y) { return x + y; });
    CGifImage gif;
    const std::string path = WriteTemp("splash.gif", Encode(gif, {frame.get()}, false));
    HBITMAP bitmap = LoadImageAsBitmap(path);
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_NE(GetObject(bitmap, sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 7);
    EXPECT_EQ(std::abs(info.bmHeight), 5);
    // The top-left pixel carries palette entry 0, the one below it entry 1.
    std::vector<DWORD> rows(7 * 5);
    // The wrapper does not own the handle, so the bitmap still has to be deleted below.
    CBitmap* wrapper = CBitmap::FromHandle(bitmap);
    ASSERT_EQ(wrapper->GetBitmapBits(static_cast<DWORD>(rows.size() * 4), rows.data()), rows.size() * 4);
    EXPECT_EQ(rows[0], 0xFF000000u | frame->GetPaletteColor(0));
    // Rows are 7 pixels wide, so index 7 is x = 0, y = 1, where x + y gives 1.
    EXPECT_EQ(rows[7], 0xFF000000u | frame->GetPaletteColor(1));
    DeleteObject(bitmap);

    EXPECT_EQ(LoadImageAsBitmap(TempDir() + "/missing.gif"), nullptr);
    int status = 0;
    const std::string png = TempDir() + "/picture.png";
    Shell(Magick("convert") + " -size 3x3 xc:red " + png, &status);
    // Had the conversion failed, a null below could merely mean another missing file.
    ASSERT_EQ(status, 0);
    EXPECT_EQ(LoadImageAsBitmap(png), nullptr);
}

}  // namespace
