/*
 * Checks the brush preview in two forms: as a picture rendered straight into an image, and as a
 * child window that takes a brush by message and paints it. The first test measures the dab in the
 * pixels. The second sends a brush, reads it back and then samples the painted window.
 */
#include "geometry/ArgbImage.h"
#include "paint/BrushDrawCtrl.h"
#include "platform/DC.h"
#include "platform/Messages.h"
#include "platform/WinUser.h"

#include <gtest/gtest.h>

namespace {

// The dab's extent along the middle row and column: pixels darker than the white ground.
void DabExtent(const CArgbImage& img, int& w, int& h)
{
    // Faint pixels, 0xF0 and up in the lowest byte, count as ground, so a soft rim does not widen
    // the result.
    const int cx = img.Width() / 2, cy = img.Height() / 2;
    w = h = 0;
    for (int x = 0; x < img.Width(); ++x) w += (img.pixels[cy * img.Width() + x] & 0xFF) < 0xF0;
    for (int y = 0; y < img.Height(); ++y) h += (img.pixels[y * img.Width() + cx] & 0xFF) < 0xF0;
}

}  // namespace

TEST(BrushDrawCtrl, WideBrushesAreScaledToFit)
{
    CPaintBrush brush;
    brush.width = 100.0f;
    brush.shape = CPaintBrush::kRectangular;
    brush.colour.color = 0xFFFF0000;  // the preview always draws in black
    CArgbImage img;
    // The result is the divisor of the scale: a width of 100 drawn at half size covers 50 of the
    // 60 pixels, while 40 below fits as it is and gives 1.
    EXPECT_EQ(RenderBrushPreview(brush, 60, 60, img), 2);
    ASSERT_EQ(img.Width(), 60);
    int w, h;
    DabExtent(img, w, h);
    EXPECT_NEAR(w, 50, 2);
    EXPECT_NEAR(h, 50, 2);
    EXPECT_EQ(img.pixels[30 * 60 + 30], 0xFF000000u);
    EXPECT_EQ(img.pixels[0], 0xFFFFFFFFu);

    brush.width = 40.0f;
    EXPECT_EQ(RenderBrushPreview(brush, 60, 60, img), 1);
    DabExtent(img, w, h);
    EXPECT_NEAR(w, 40, 2);
}

TEST(BrushDrawCtrl, ClassMessageAndUnturnedStyle)
{
    ASSERT_TRUE(CBrushDrawCtrl::Register());
    // Registering a class that is already there must also report success.
    ASSERT_TRUE(CBrushDrawCtrl::Register());
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, "AfxWnd", "host", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 200, nullptr, 0));
    HWND made = CreateWindowEx(0, "BrushDrawCtrl", "", WS_CHILD | WS_VISIBLE | CBrushDrawCtrl::kStyleUnturned, 0, 0,
                               60, 60, host.m_hWnd, nullptr, nullptr, nullptr);
    ASSERT_NE(made, nullptr);
    auto* ctrl = dynamic_cast<CBrushDrawCtrl*>(CWnd::FromHandle(made));
    ASSERT_NE(ctrl, nullptr);

    CPaintBrush brush;
    brush.width = 30.0f;
    brush.aspect = 0.4f;
    brush.angle = 30.0f;
    // wParam 1 hands a brush in and 0 copies it out. With kStyleUnturned the width survives, but
    // angle and aspect come back as 0 and 1.
    EXPECT_EQ(::SendMessage(made, CBrushDrawCtrl::kBrushMessage, 1, reinterpret_cast<LPARAM>(&brush)), 1);
    CPaintBrush out;
    EXPECT_EQ(::SendMessage(made, CBrushDrawCtrl::kBrushMessage, 0, reinterpret_cast<LPARAM>(&out)), 1);
    EXPECT_FLOAT_EQ(out.width, 30.0f);
    EXPECT_FLOAT_EQ(out.angle, 0.0f);
    EXPECT_FLOAT_EQ(out.aspect, 1.0f);

    // It paints: black dab in the middle, frame around.
    ctrl->Invalidate();
    ctrl->UpdateWindow();
    PumpUntil([] { return false; }, 20);
    {
        CClientDC dc(ctrl);
        EXPECT_LT(dc.GetPixel(30, 30) & 0xFF, 0x40u);  // the middle of a soft round dab
        EXPECT_EQ(dc.GetPixel(0, 30), RGB(0, 0, 0));
        // A 30-wide dab centred in 60 pixels ends near 45, so this point is ground.
        EXPECT_EQ(dc.GetPixel(55, 50), RGB(255, 255, 255));
    }
    ::DestroyWindow(made);
    host.DestroyWindow();
}
