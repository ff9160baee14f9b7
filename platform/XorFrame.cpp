/*
 * Both functions draw through a temporary client DC in R2_XORPEN mode, then put back the drawing
 * mode and the old pen before the DC and the pen are destroyed.
 */
#include "platform/XorFrame.h"

#include "platform/DC.h"
#include "platform/Pen.h"

void DrawXorFrame(CWnd* window, const RECT& r, int penStyle, COLORREF colour, FrameTurn turn)
{
    CClientDC dc(window);
    CPen pen(penStyle, 1, colour);
    CPen* old = dc.SelectObject(&pen);
    const int rop = dc.SetROP2(R2_XORPEN);
    const bool down = turn == FrameTurn::DownFirst;
    // For r = (10, 20, 50, 40), DownFirst visits (10,20), (10,40), (50,40), (50,20), (10,20); the
    // fifth point closes the outline.
    const POINT pts[5] = {{r.left, r.top},
                          down ? POINT{r.left, r.bottom} : POINT{r.right, r.top},
                          {r.right, r.bottom},
                          down ? POINT{r.right, r.top} : POINT{r.left, r.bottom},
                          {r.left, r.top}};
    dc.Polyline(pts, 5);
    dc.SetROP2(rop);
    dc.SelectObject(old);
}

void DrawXorCircle(CWnd* window, int x, int y, int radius)
{
    if (!window || radius <= 0) return;
    CClientDC dc(window);
    // XOR with white flips each colour channel, so 0x00 becomes 0xFF and a second pass turns it
    // back.
    CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* old = dc.SelectObject(&pen);
    const int rop = dc.SetROP2(R2_XORPEN);
    // A start radial equal to the end radial runs all the way round.
    dc.Arc(x - radius, y - radius, x + radius, y + radius, x + radius, y, x + radius, y);
    dc.SetROP2(rop);
    dc.SelectObject(old);
}
