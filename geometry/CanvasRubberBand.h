#pragma once

// The canvas's modal rectangle drag (tools/CanvasRubberBand.h), for the path editor here below
// the tools: tools/ installs its tracker when the program loads.

#include "platform/WinTypes.h"

using CanvasRubberBandTracker = void (*)(RECT& out, int flags, POINT start);
void SetCanvasRubberBandTracker(CanvasRubberBandTracker tracker);
// Runs the installed tracker; without one the rectangle is the start point alone.
void RunCanvasRubberBand(RECT& out, int flags, POINT start);
