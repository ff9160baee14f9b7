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
    const POINT pts[5] = {{r.left, r.top},
                          down ? POINT{r.left, r.bottom} : POINT{r.right, r.top},
                          {r.right, r.bottom},
                          down ? POINT{r.right, r.top} : POINT{r.left, r.bottom},
                          {r.left, r.top}};
    dc.Polyline(pts, 5);
    dc.SetROP2(rop);
    dc.SelectObject(old);
}
