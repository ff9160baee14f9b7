/*
 * Invalidates the canvas's whole client area once its window exists.
 */
#include "tools/ScrollBarsStandIn.h"

#include "platform/Wnd.h"

void UpdateCanvasScrollBars(CWnd* canvas, int)
{
    if (canvas && canvas->GetSafeHwnd()) canvas->InvalidateRect(nullptr, FALSE);
}
