/*
 * Builds a GdiPen, its style cut to PS_STYLE_MASK, and gives it to the wrapper through GdiAdopt.
 */
#include "platform/Pen.h"

#include "platform/GdiImpl.h"

BOOL CPen::CreatePen(int style, int width, COLORREF color)
{
    auto* h = new GdiPen;
    h->style = style & PS_STYLE_MASK;
    h->width = width;
    h->color = color;
    GdiAdopt(this, h);
    return TRUE;
}

CPen* CPen::FromHandle(HPEN pen) { return GdiWrapper<CPen>(pen); }
