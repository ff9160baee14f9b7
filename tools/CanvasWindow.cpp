/*
 * Keeps the canvas pointer without owning it; null until set.
 */
#include "tools/CanvasWindow.h"

namespace {
CWnd* g_canvas = nullptr;
}

void SetCanvasWnd(CWnd* canvas)
{
    g_canvas = canvas;
}

CWnd* GetCanvasWnd()
{
    return g_canvas;
}
