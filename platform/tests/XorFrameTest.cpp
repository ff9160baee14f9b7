/*
 * Draws XOR frames on a real window and reads the pixels back to check that a second identical
 * call restores the picture. The window is painted white and its pixels are saved once; every
 * pairing of solid or dotted pen with either turn starts from that state and must return to it, so
 * a case that failed to erase would also upset the later ones.
 */
#include "platform/XorFrame.h"

#include "platform/DC.h"
#include "platform/Messages.h"
#include "platform/Wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

std::vector<COLORREF> Pixels(CWnd& wnd, int width, int height)
{
    CClientDC dc(&wnd);
    std::vector<COLORREF> out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out.push_back(dc.GetPixel(x, y));
    return out;
}

} // namespace

TEST(XorFrameTest, FrameRunsThroughTheCornersAndTheSameDrawingErasesIt)
{
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, "AfxWnd", "frame", WS_OVERLAPPED, 0, 0, 40, 30, nullptr, 0));
    PumpWaitingMessages();
    {
        CClientDC dc(&wnd);
        dc.FillSolidRect(0, 0, 40, 30, kWhite);
    }
    const std::vector<COLORREF> before = Pixels(wnd, 40, 30);
    // The right and bottom values lie on the frame itself: (20, 15) is expected black, and the
    // first column outside is 21.
    const RECT r{5, 4, 20, 15};
    struct Case { int penStyle; FrameTurn turn; };
    for (Case c : {Case{PS_SOLID, FrameTurn::DownFirst}, Case{PS_SOLID, FrameTurn::AcrossFirst},
                   Case{PS_DOT, FrameTurn::DownFirst}, Case{PS_DOT, FrameTurn::AcrossFirst}}) {
        SCOPED_TRACE(std::to_string(c.penStyle) + (c.turn == FrameTurn::DownFirst ? " down" : " across"));
        DrawXorFrame(&wnd, r, c.penStyle, kWhite, c.turn);
        {
            CClientDC dc(&wnd);
            if (c.penStyle == PS_SOLID) {
                // Every corner once: XOR with white turns the white page black there.
                for (POINT p : {POINT{5, 4}, POINT{20, 4}, POINT{20, 15}, POINT{5, 15}, POINT{12, 4}, POINT{5, 9}})
                    EXPECT_EQ(dc.GetPixel(p.x, p.y), RGB(0, 0, 0)) << p.x << "," << p.y;
            }
            EXPECT_EQ(dc.GetPixel(12, 9), kWhite); // inside
            EXPECT_EQ(dc.GetPixel(21, 4), kWhite); // outside
        }
        // Without this check, a call that drew nothing would pass the erase test below.
        EXPECT_NE(Pixels(wnd, 40, 30), before);
        DrawXorFrame(&wnd, r, c.penStyle, kWhite, c.turn);
        EXPECT_EQ(Pixels(wnd, 40, 30), before);
    }
    wnd.DestroyWindow();
}
