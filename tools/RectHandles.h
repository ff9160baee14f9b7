#pragma once

// The eight handles of a rectangle that tools resize by dragging (the frame-size tool, the
// image-effect tool, the simulated control maker): their points and the hit test over them.

#include "platform/WinTypes.h"

struct CSceneHitRecord;

// 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left, then 4 to 7 the middles of the sides
// 0-1, 1-2, 2-3 and 3-0, each the integer half of the sum of its two corners.
void GetRectHandlePoints(const RECT* rect, POINT points[8]);

// Code 13 with the index of the first handle whose point, inflated by 4, holds the point (right
// and bottom edges excluded); else 15 inside the rectangle; else 10. True unless the code is 10.
BOOL HitTestFrameRect(const RECT& rect, POINT point, CSceneHitRecord& hit);
