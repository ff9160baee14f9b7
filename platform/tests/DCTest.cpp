/*
 * Draws lines, shapes, DIBs, blits, clipped fills and text into bitmaps in memory and reads the
 * result back. The tests draw through a MemoryDC, which starts out white, so a pixel that still
 * reads kWhite was not touched. Most checks look at single pixels with GetPixel; where a picture
 * has to return to an earlier state, Bits() compares the whole bitmap. Pens, brushes and raster
 * modes stay selected until replaced, so the order of steps within a test matters.
 */
#include "platform/Wnd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);

// A drawing context with its own bitmap. The constructor has to select the bitmap before the white
// fill, because drawing goes to whichever bitmap is selected at the time.
struct MemoryDC {
    CDC dc;
    CBitmap bitmap;
    MemoryDC(int w = 20, int h = 20)
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, w, h);
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, kWhite);
    }
    std::vector<BYTE> Bits()
    {
        BITMAP bm;
        bitmap.GetBitmap(&bm);
        // Four bytes are reserved per pixel, so a 40 x 30 bitmap gives 4800 bytes. This relies on
        // the bitmap being 32 bits deep.
        std::vector<BYTE> bits(static_cast<size_t>(bm.bmWidth * bm.bmHeight * 4));
        bitmap.GetBitmapBits(static_cast<DWORD>(bits.size()), bits.data());
        return bits;
    }
};

TEST(DCTest, LineStopsBeforeItsEndAndRectangleCoversLeftToRightMinusOne)
{
    MemoryDC m;
    CPen black(PS_SOLID, 1, kBlack);
    CBrush red(kRed);
    m.dc.SelectObject(&black);
    m.dc.MoveTo(2, 2);
    m.dc.LineTo(10, 2);
    EXPECT_EQ(m.dc.GetPixel(2, 2), kBlack);
    EXPECT_EQ(m.dc.GetPixel(9, 2), kBlack);
    // LineTo leaves out its end point: the line from x = 2 to 10 colours 2 to 9, yet the current
    // position still moves on to 10.
    EXPECT_EQ(m.dc.GetPixel(10, 2), kWhite);
    EXPECT_EQ(m.dc.GetCurrentPosition(), CPoint(10, 2));

    m.dc.SelectObject(&red);
    // Right and bottom are exclusive, so the shape covers x 3 to 8 and y 5 to 10. The pen takes
    // the outermost pixel on each side, which leaves 4 to 7 by 6 to 9 for the brush.
    m.dc.Rectangle(3, 5, 9, 11);
    struct Probe { int x, y; COLORREF c; };
    for (Probe p : {Probe{3, 5, kBlack}, Probe{8, 10, kBlack}, Probe{8, 7, kBlack}, Probe{4, 6, kRed},
                    Probe{7, 9, kRed}, Probe{9, 7, kWhite}, Probe{5, 11, kWhite}, Probe{2, 7, kWhite}})
        EXPECT_EQ(m.dc.GetPixel(p.x, p.y), p.c) << p.x << "," << p.y;

    // Without a pen the fill is a pixel smaller each way.
    m.dc.SelectStockObject(NULL_PEN);
    // With a pen this would cover 12 to 15; here the red stops at 14 and pixel 15 stays white.
    m.dc.Rectangle(12, 12, 16, 16);
    EXPECT_EQ(m.dc.GetPixel(12, 12), kRed);
    EXPECT_EQ(m.dc.GetPixel(14, 14), kRed);
    EXPECT_EQ(m.dc.GetPixel(15, 15), kWhite);
}

TEST(DCTest, EllipseFillsItsMiddleAndNotItsCorners)
{
    MemoryDC m;
    CBrush red(kRed);
    m.dc.SelectObject(&red);
    m.dc.SelectStockObject(BLACK_PEN);
    // The bounding box covers pixels 2 to 17. The curve touches it at mid-height, so (2, 10) has
    // the pen's colour while the box corners stay white.
    m.dc.Ellipse(2, 2, 18, 18);
    EXPECT_EQ(m.dc.GetPixel(10, 10), kRed);
    EXPECT_EQ(m.dc.GetPixel(2, 2), kWhite);
    EXPECT_EQ(m.dc.GetPixel(17, 17), kWhite);
    EXPECT_EQ(m.dc.GetPixel(2, 10), kBlack);
}

TEST(DCTest, InvertingRubberBandDrawnTwiceLeavesTheImageAsItWas)
{
    MemoryDC m(40, 30);
    CBrush red(kRed);
    m.dc.SelectObject(&red);
    m.dc.Ellipse(0, 0, 30, 25);
    // Taken after the ellipse, so that the bands below cross both red and white pixels.
    const std::vector<BYTE> before = m.Bits();

    // Each of these modes is its own inverse, which is why a second identical Rectangle undoes the
    // first. R2_NOT ignores the pen's colour, so red serves as well as any other.
    struct Band { int rop; int penStyle; COLORREF color; };
    // Not-XOR with black inverts like XOR with white.
    for (Band b : {Band{R2_XORPEN, PS_DOT, kWhite}, Band{R2_NOTXORPEN, PS_SOLID, kBlack}, Band{R2_NOT, PS_SOLID, kRed}}) {
        CPen pen(b.penStyle, 1, b.color);
        CPen* old = m.dc.SelectObject(&pen);
        // Without a brush the band is an outline and its inside is not combined with the picture.
        m.dc.SelectStockObject(NULL_BRUSH);
        const int oldRop = m.dc.SetROP2(b.rop);
        m.dc.Rectangle(3, 4, 33, 27);
        EXPECT_NE(m.Bits(), before) << b.rop; // the band shows
        m.dc.Rectangle(3, 4, 33, 27);
        EXPECT_EQ(m.Bits(), before) << b.rop; // and goes again
        m.dc.SetROP2(oldRop);
        // The pen ends with this pass of the loop, so the earlier one is selected again first.
        m.dc.SelectObject(old);
    }
    // Inverting red (255, 0, 0) gives (0, 255, 255) at (6, 6), which lies inside the ellipse. The
    // second InvertRect and the pair of focus rectangles then bring back the original bits.
    RECT r{5, 5, 20, 15};
    m.dc.InvertRect(&r);
    EXPECT_EQ(m.dc.GetPixel(6, 6), RGB(0, 255, 255));
    m.dc.InvertRect(&r);
    m.dc.DrawFocusRect(&r);
    m.dc.DrawFocusRect(&r);
    EXPECT_EQ(m.Bits(), before);
}

TEST(DCTest, DibRowsBlitInTheirOrientation)
{
    // Two rows of two pixels: the first row in memory is red/green, the second blue/white.
    const std::uint32_t pixels32[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    // A DIB row is padded to a multiple of four bytes, so two 3-byte pixels take 8 bytes. The
    // bytes of a pixel run blue, green, red.
    const BYTE pixels24[2 * 8] = {0, 0, 255, 0, 255, 0, 0, 0, // row 0: red, green (+2 bytes padding)
                                  255, 0, 0, 255, 255, 255, 0, 0};
    // A negative height means that the first row in memory is the top one; a positive height means
    // that it is the bottom one.
    struct Case { int bits; LONG height; const void* data; bool firstRowOnTop; };
    for (Case c : {Case{32, -2, pixels32, true}, Case{32, 2, pixels32, false}, Case{24, -2, pixels24, true},
                   Case{24, 2, pixels24, false}}) {
        MemoryDC m(4, 4);
        BITMAPINFO info{};
        info.bmiHeader.biWidth = 2;
        info.bmiHeader.biHeight = c.height;
        info.bmiHeader.biBitCount = static_cast<WORD>(c.bits);
        SetDIBitsToDevice(m.dc, 0, 0, 2, 2, 0, 0, 0, 2, c.data, &info, DIB_RGB_COLORS);
        // The row on which red and green must land. For a height of 2 that is row 1, and blue and
        // white land on row 0.
        const int top = c.firstRowOnTop ? 0 : 1;
        EXPECT_EQ(m.dc.GetPixel(0, top), kRed) << c.bits << " " << c.height;
        EXPECT_EQ(m.dc.GetPixel(1, top), RGB(0, 255, 0));
        EXPECT_EQ(m.dc.GetPixel(0, 1 - top), RGB(0, 0, 255));
        EXPECT_EQ(m.dc.GetPixel(1, 1 - top), kWhite);

        // Stretched twice as large: every pixel becomes a 2 x 2 block.
        MemoryDC s(4, 4);
        StretchDIBits(s.dc, 0, 0, 4, 4, 0, 0, 2, 2, c.data, &info, DIB_RGB_COLORS, SRCCOPY);
        // With top = 0 the red block covers (0, 0) to (1, 1) and the white one starts at (2, 2);
        // with top = 1 the two rows of blocks change places.
        EXPECT_EQ(s.dc.GetPixel(1, top * 2 + 1), kRed);
        EXPECT_EQ(s.dc.GetPixel(3, (1 - top) * 2), kWhite);
    }
}

TEST(DCTest, TheFourthByteOfADibIsUnusedOnAnOpaqueSurface)
{
    // A GL read-back after an inverting overlay leaves alpha 0 under the inverted pixels; the
    // screen shows their colour, not black.
    const std::uint32_t pixels[2] = {0x00FF0000u, 0x4000FF00u};
    BITMAPINFO info{};
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = -1;
    info.bmiHeader.biBitCount = 32;
    MemoryDC m(4, 4);
    SetDIBitsToDevice(m.dc, 0, 0, 2, 1, 0, 0, 0, 1, pixels, &info, DIB_RGB_COLORS);
    EXPECT_EQ(m.dc.GetPixel(0, 0), kRed);
    EXPECT_EQ(m.dc.GetPixel(1, 0), RGB(0, 255, 0));
    MemoryDC s(4, 4);
    StretchDIBits(s.dc, 0, 0, 4, 2, 0, 0, 2, 1, pixels, &info, DIB_RGB_COLORS, SRCCOPY);
    // At double size the first pixel covers x 0 to 1 and the second x 2 to 3, both over rows 0 and
    // 1.
    EXPECT_EQ(s.dc.GetPixel(1, 1), kRed);
    EXPECT_EQ(s.dc.GetPixel(3, 0), RGB(0, 255, 0));
}

TEST(DCTest, BlitsBetweenMemoryDCsWithRasterOperations)
{
    MemoryDC src(4, 4), dst(4, 4);
    src.dc.FillSolidRect(0, 0, 4, 4, RGB(0, 255, 0));
    dst.dc.FillSolidRect(0, 0, 4, 4, RGB(255, 0, 255));
    dst.dc.BitBlt(0, 0, 2, 2, &src.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.dc.GetPixel(1, 1), RGB(0, 255, 0));
    EXPECT_EQ(dst.dc.GetPixel(2, 2), RGB(255, 0, 255));
    // SRCINVERT is an XOR: green with magenta gives white, and the same blit again restores
    // magenta.
    dst.dc.BitBlt(2, 2, 2, 2, &src.dc, 0, 0, SRCINVERT);
    EXPECT_EQ(dst.dc.GetPixel(3, 3), kWhite);
    dst.dc.BitBlt(2, 2, 2, 2, &src.dc, 0, 0, SRCINVERT);
    EXPECT_EQ(dst.dc.GetPixel(3, 3), RGB(255, 0, 255));
    dst.dc.PatBlt(0, 0, 1, 1, BLACKNESS);
    EXPECT_EQ(dst.dc.GetPixel(0, 0), kBlack);
}

TEST(DCTest, ClipRegionsLimitDrawing)
{
    MemoryDC m;
    CRgn a, b, both;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateEllipticRgn(5, 5, 15, 15);
    // CombineRgn stores its result in a region that already exists, so an empty one is created
    // first.
    both.CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(both.CombineRgn(&a, &b, RGN_OR), COMPLEXREGION);
    EXPECT_TRUE(both.PtInRegion(2, 2));
    EXPECT_TRUE(both.PtInRegion(12, 10));
    // (14, 5) lies in the corner of the ellipse's bounding box but outside the curve, whereas (12,
    // 10) is inside the curve and outside the square.
    EXPECT_FALSE(both.PtInRegion(14, 5));
    CRgn diff;
    diff.CreateRectRgn(0, 0, 0, 0);
    diff.CombineRgn(&a, &b, RGN_DIFF);
    // (9, 9) belongs to both shapes, so the difference takes it out of the square.
    EXPECT_FALSE(diff.PtInRegion(9, 9));
    CRgn fromRects;
    fromRects.CreateFromRects({RECT{0, 0, 2, 2}, RECT{4, 4, 6, 6}});
    CRect box;
    EXPECT_EQ(fromRects.GetRgnBox(&box), COMPLEXREGION);
    EXPECT_EQ(box, CRect(0, 0, 6, 6));

    // The fill asks for the whole bitmap, but (18, 2) is outside the region and stays white until
    // the clip is removed below.
    m.dc.SelectClipRgn(&both);
    m.dc.FillSolidRect(0, 0, 20, 20, kRed);
    EXPECT_EQ(m.dc.GetPixel(2, 2), kRed);
    EXPECT_EQ(m.dc.GetPixel(18, 2), kWhite);
    m.dc.SelectClipRgn(nullptr);
    m.dc.FillSolidRect(18, 2, 1, 1, kBlack);
    EXPECT_EQ(m.dc.GetPixel(18, 2), kBlack);
}

TEST(DCTest, TextIsDrawnInsideItsExtentWithTheChosenFont)
{
    MemoryDC m(120, 40);
    CFont font;
    // A negative height asks for the character height without internal leading, so the full line
    // height measured below is at least 20.
    font.CreateFont(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
    m.dc.SelectObject(&font);
    m.dc.SetBkMode(TRANSPARENT);
    m.dc.SetTextColor(kBlack);
    const CSize extent = m.dc.GetTextExtent("Hi");
    EXPECT_GT(extent.cx, 5);
    EXPECT_GE(extent.cy, 20);
    m.dc.TextOut(10, 5, "Hi");
    int dark = 0, outside = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) {
            // Faint pixels from smoothed glyph edges do not count; a pixel is dark when its red
            // value is below 128.
            if (GetRValue(m.dc.GetPixel(x, y)) >= 128) continue;
            const bool inside = x >= 10 && x < 10 + extent.cx && y >= 5 && y < 5 + extent.cy;
            (inside ? dark : outside)++;
        }
    EXPECT_GT(dark, 20);
    EXPECT_EQ(outside, 0);
    CRect calc(0, 0, 0, 0);
    m.dc.DrawText("Hi", &calc, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(calc.Width(), extent.cx);
}

} // namespace
