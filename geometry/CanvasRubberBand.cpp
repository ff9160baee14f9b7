/*
 * Hands a modal rectangle drag to one function pointer held for the whole program.
 */
#include "geometry/CanvasRubberBand.h"

namespace {
CanvasRubberBandTracker g_tracker = nullptr;
}

void SetCanvasRubberBandTracker(CanvasRubberBandTracker tracker)
{
    // The last call wins; null restores the fallback rectangle.
    g_tracker = tracker;
}

void RunCanvasRubberBand(RECT& out, int flags, POINT start)
{
    if (g_tracker) {
        g_tracker(out, flags, start);
        return;
    }
    // Start (5, 7) gives {5, 7, 5, 7}, zero wide and high.
    out = {start.x, start.y, start.x, start.y};
}
