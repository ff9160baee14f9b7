#pragma once

// The modal rectangle drag on the canvas window: from the press point to the last mouse point,
// ended by the left button's release or a right press. The caller normalises the rectangle.

#include "platform/WinTypes.h"

void TrackCanvasRubberBand(RECT& out, int flags, POINT start);
