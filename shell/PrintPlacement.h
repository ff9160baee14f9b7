#pragma once

// Where the editor view prints the current frame: a zoom in tenths (10 draws the frame at its
// output size) and an offset in printer pixels. The print preview sets both.

#include "platform/WinTypes.h"

float GetPrintZoom();
void SetPrintZoom(float zoom);
POINT GetPrintOffset();
void SetPrintOffset(POINT offset);
