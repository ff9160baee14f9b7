/*
 * Draws a 32-bit pixel array scaled into a rectangle of a DC by describing it to StretchDIBits; a
 * missing or empty picture returns 0 undrawn.
 */
#include "platform/StretchPicture.h"

#include "platform/DC.h"
#include "platform/GdiObject.h"

int StretchTopDownPicture(HDC dc, const RECT& dest, const DWORD* pixels, SIZE size)
{
    if (!pixels || size.cx <= 0 || size.cy <= 0) return 0;
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    info.bmiHeader.biWidth = size.cx;
    // The negative height tells GDI that the top row comes first.
    info.bmiHeader.biHeight = -size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    if (CDC* d = CDC::FromHandle(dc)) d->SetStretchBltMode(COLORONCOLOR);
    return StretchDIBits(dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, 0, 0, size.cx, size.cy,
                         pixels, &info, DIB_RGB_COLORS, SRCCOPY);
}
