/*
 * Formats the canvas zoom and passes refresh requests to the installed function, if any.
 */
#include "geometry/StatusZoom.h"

#include <cmath>
#include <cstdio>

namespace {
CanvasZoomShower g_shower = nullptr;
}  // namespace

std::string FormatCanvasZoom(float zoom)
{
    char text[64];
    // 0.666 becomes 66.6 + 0.5 = 67.1, cut to 67.
    std::snprintf(text, sizeof(text), "Canvas Zoom ( %d%% )", static_cast<int>(std::trunc(zoom * 100.0f + 0.5f)));
    return text;
}

void ShowCanvasZoom()
{
    if (g_shower) g_shower();
}

void SetCanvasZoomShower(CanvasZoomShower shower)
{
    g_shower = shower;
}
