/*
 * Tests painting helpers on bitmaps and windows: bitmaps made from pixels, drawing into a device
 * context, the ellipse drag loop and the effect list of a combo box. The pixel tests share one 2
 * by 2 image and read the results back as raw DWORDs. The drag test queues its mouse messages
 * first, since the tracking call takes them from the queue itself and returns when the drag ends.
 */
#include "paint/BitmapConvert.h"
#include "paint/EllipseOverlay.h"
#include "paint/TextureEffectRegistry.h"

#include "geometry/ArgbImage.h"
#include "platform/Bitmap.h"
#include "platform/ComboBox.h"
#include "platform/DC.h"
#include "platform/Messages.h"
#include "platform/WinUser.h"
#include "platform/Wnd.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Four different pixels, so a swapped row or column shows; the alphas 0x80 and 0 make
// premultiplying visible.
CArgbImage TwoRows()
{
    CArgbImage image;
    image.Create(RECT{0, 0, 2, 2});
    image.pixels[0] = 0x80FF0000;
    image.pixels[1] = 0xFF00FF00;
    image.pixels[2] = 0xFF0000FF;
    image.pixels[3] = 0x00FFFFFF;
    return image;
}

// Fits 2 by 2 bitmaps at 32 bits: 16 bytes are 4 pixels of 4 bytes.
std::vector<DWORD> Bits(HBITMAP bitmap)
{
    std::vector<DWORD> bits(4);
    CBitmap::FromHandle(bitmap)->GetBitmapBits(16, bits.data());
    return bits;
}

}  // namespace

TEST(WindowServicesTest, BitmapsFromPixels)
{
    const CArgbImage image = TwoRows();
    HBITMAP top = CreateBitmapFromPixels(image, nullptr, 1, 0);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(Bits(top), (std::vector<DWORD>{0x80FF0000, 0xFF00FF00, 0xFF0000FF, 0x00FFFFFF}));
    HBITMAP bottom = CreateBitmapFromPixels(image, nullptr, 0, 0);
    // With 0 as the third argument the two rows come out in reverse order.
    EXPECT_EQ(Bits(bottom), (std::vector<DWORD>{0xFF0000FF, 0x00FFFFFF, 0x80FF0000, 0xFF00FF00}));
    HBITMAP pre = CreateBitmapFromPixels(image, nullptr, 1, 1);
    // Each colour byte becomes byte * alpha >> 8 and the stored alpha is 0xFF: 255 * 128 >> 8 is
    // 127 (0x7F), and even full alpha gives 255 * 255 >> 8 = 254 (0xFE).
    EXPECT_EQ(Bits(pre), (std::vector<DWORD>{0xFF7F0000, 0xFF00FE00, 0xFF0000FE, 0xFF000000}));
    DeleteObject(top);
    DeleteObject(bottom);
    DeleteObject(pre);
    EXPECT_EQ(LoadBitmapFile("", 0, 1, 0), nullptr);
    EXPECT_EQ(GetButtonFaceColor(), GetSysColor(COLOR_BTNFACE));
}

TEST(WindowServicesTest, DrawArgbIntoADeviceContext)
{
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, "AfxWnd", "draw", WS_OVERLAPPED, 0, 0, 40, 30, nullptr, 0));
    HDC screen = GetDC(wnd.m_hWnd);
    HDC memory = CreateCompatibleDC(screen);
    CArgbImage blank;
    blank.Create(RECT{0, 0, 4, 4});
    blank.Fill(0xFF000000);
    HBITMAP target = CreateBitmapFromPixels(blank, screen, 1, 0);
    HGDIOBJ old = SelectObject(memory, target);
    DrawArgbToDC(TwoRows(), memory, POINT{1, 2});
    // GDI does not delete a bitmap while it is selected into a DC, so the old one goes back first.
    SelectObject(memory, old);
    std::vector<DWORD> bits(16);
    CBitmap::FromHandle(target)->GetBitmapBits(64, bits.data());
    // The index is row * 4 + column in the 4 pixel wide target; the mask leaves the alpha byte out
    // of the comparison.
    EXPECT_EQ(bits[2 * 4 + 2] & 0xFFFFFF, 0x00FF00u);  // image (1, 0) at (2, 2)
    EXPECT_EQ(bits[3 * 4 + 1] & 0xFFFFFF, 0x0000FFu);  // image (0, 1) at (1, 3)
    EXPECT_EQ(bits[0] & 0xFFFFFF, 0u);
    DeleteObject(target);
    DeleteDC(memory);
    ReleaseDC(wnd.m_hWnd, screen);
    wnd.DestroyWindow();
}

TEST(WindowServicesTest, ShiftDragMakesASquare)
{
    ResetMessageQueue();
    CWnd canvas;
    ASSERT_TRUE(canvas.CreateEx(0, "AfxWnd", "canvas", WS_OVERLAPPED, 0, 0, 200, 150, nullptr, 0));
    PumpWaitingMessages();
    ::PostMessage(canvas.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, MAKELPARAM(12, 3));
    ::PostMessage(canvas.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, MAKELPARAM(30, 10));
    ::PostMessage(canvas.m_hWnd, WM_LBUTTONUP, MK_SHIFT, MAKELPARAM(31, 11));
    RECT r{};
    const CEllipseOverlay* overlay = nullptr;
    TrackEllipseRubberBand(r, POINT{0, 0}, &canvas, 0, 0.0f, 0, 360.0f, &overlay);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    // Shift gives both sides the mean of the last move, (30 + 10) / 2 = 20. The release at (31,
    // 11) would give 21, so it does not move the end.
    EXPECT_EQ(r.right, 20);
    EXPECT_EQ(r.bottom, 20);
    EXPECT_EQ(overlay, nullptr);
    EXPECT_EQ(GetCapture(), nullptr);

    // Without Shift the end follows the mouse; a right press ends the drag too.
    ::PostMessage(canvas.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 10));
    ::PostMessage(canvas.m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(30, 10));
    TrackEllipseRubberBand(r, POINT{5, 5}, &canvas, 0, 0.0f, 0, 360.0f);
    EXPECT_EQ(r.right, 30);
    EXPECT_EQ(r.bottom, 10);

    // A quit taken inside the drag stays pending for the outer loop.
    ::PostQuitMessage(3);
    TrackEllipseRubberBand(r, POINT{0, 0}, &canvas, 1, 0.0f, 0, 360.0f);
    MSG msg;
    EXPECT_FALSE(::GetMessage(&msg, nullptr, 0, 0));
    canvas.DestroyWindow();
    ResetMessageQueue();
}

TEST(WindowServicesTest, EffectNamesFillAComboBox)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, "AfxWnd", "parent", WS_OVERLAPPED, 0, 0, 200, 150, nullptr, 0));
    CComboBox combo;
    ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST, RECT{0, 0, 100, 200}, &parent, 7));
    // This entry must vanish: if the fill kept it, the count would be one above the registry's.
    combo.AddString("stale");
    GetTextureEffectRegistry().FillComboBox(combo.m_hWnd);
    ASSERT_EQ(combo.GetCount(), GetTextureEffectRegistry().GetCount());
    EXPECT_EQ(combo.GetLBText(0), "NoEffect");
    parent.DestroyWindow();
}
