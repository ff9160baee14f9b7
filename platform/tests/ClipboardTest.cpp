/*
 * Puts data on the clipboard and reads it back, through global memory handles and through the
 * direct byte, text and bitmap calls. The functions take no clipboard object, so the tests share
 * one state, and each fills it before reading. New contents replace the old ones, including those
 * of other formats.
 */
#include "platform/Clipboard.h"
#include "platform/DC.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ClipboardTest, RegisteredFormatsRoundTripBytes)
{
    const UINT graph = RegisterClipboardFormat("GRAPH2D_FMT");
    const UINT keyframe = RegisterClipboardFormat("KEYFAME_FMT");
    // Win32 numbers registered formats from 0xC000 up. Names match regardless of case, yet the
    // MIME type keeps the spelling registered first.
    EXPECT_GE(graph, 0xC000u);
    EXPECT_NE(graph, keyframe);
    EXPECT_EQ(RegisterClipboardFormat("graph2d_fmt"), graph);
    EXPECT_EQ(ClipboardFormatMimeType(graph), "application/x-vexaloom-GRAPH2D_FMT");

    // Through handles, as the copy commands do it.
    const BYTE record[] = {1, 0, 0, 0, 0xFF, 0, 7};
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr)); // already open
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(record));
    std::memcpy(GlobalLock(memory), record, sizeof(record));
    GlobalUnlock(memory);
    EXPECT_NE(SetClipboardData(graph, memory), nullptr);
    CloseClipboard();
    EXPECT_TRUE(IsClipboardFormatAvailable(graph));
    EXPECT_FALSE(IsClipboardFormatAvailable(keyframe));
    // The clipboard is closed by now; unlike on Win32, reading here needs no OpenClipboard.
    auto* pasted = static_cast<HGLOBAL>(GetClipboardData(graph));
    ASSERT_NE(pasted, nullptr);
    ASSERT_EQ(GlobalSize(pasted), sizeof(record));
    EXPECT_EQ(std::memcmp(GlobalLock(pasted), record, sizeof(record)), 0);
    EXPECT_EQ(GetClipboardData(keyframe), nullptr);

    // And without them; empty data is data too.
    std::vector<BYTE> bytes;
    // The true result of GetClipboardBytes is what tells empty data from a missing format.
    ASSERT_TRUE(SetClipboardBytes(keyframe, {}));
    ASSERT_TRUE(GetClipboardBytes(keyframe, bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(IsClipboardFormatAvailable(graph)); // replaced
    SetClipboardText("Frame 1");
    EXPECT_EQ(GetClipboardText(), "Frame 1");
}

TEST(ClipboardTest, BitmapRoundTripsWithItsPixels)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 5, 3));
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 5, 3, RGB(10, 20, 30));
    dc.SetPixel(4, 2, RGB(200, 100, 50));
    // Win32 wants a bitmap out of any device context before it goes to the clipboard.
    dc.SelectObject(old);
    ASSERT_TRUE(SetClipboardBitmap(bitmap));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));

    CBitmap pasted;
    ASSERT_TRUE(GetClipboardBitmap(pasted));
    EXPECT_EQ(pasted.GetBitmapDimension(), CSize(5, 3));
    CDC check;
    check.CreateCompatibleDC(nullptr);
    check.SelectObject(&pasted);
    EXPECT_EQ(check.GetPixel(0, 0), RGB(10, 20, 30));
    EXPECT_EQ(check.GetPixel(4, 2), RGB(200, 100, 50));

    // As a bottom-up DIB: the last row comes first.
    auto* dib = static_cast<HGLOBAL>(GetClipboardData(CF_DIB));
    ASSERT_NE(dib, nullptr);
    // A 40-byte header is followed by 15 pixels of four bytes, 100 bytes in all.
    ASSERT_EQ(GlobalSize(dib), 40u + 5 * 3 * 4);
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(dib));
    // Pixels are stored blue, green, red, so the red of column 4 is at 40 + 16 + 2 = 58.
    EXPECT_EQ(bytes[40 + 4 * 4 + 2], 200); // red of (4, 2), in the first stored row
}

} // namespace
