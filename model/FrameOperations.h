#pragma once

// Operations on all frames and the ways new painter objects come from pixels: a captured or
// pasted bitmap, a blank canvas. (Painters made from a run of movie frames come through
// CScene::AddFramePainters.)

#include "platform/WinUser.h"

class CGraphObj;
class CPainter;

// Gives every frame the transparency flag, as one undo step (a before and an after record).
void SetAllFramesTransparency(int flag);

// A painter from the bitmap's pixels (made opaque). With a previous object showing the same
// picture, no painter is made and the previous object is returned; otherwise the painter follows
// the previous object one frame later, growing the frame list when needed, and the last frame's
// delay becomes `delay`. The bitmap stays the caller's.
CGraphObj* CreatePainterFromBitmap(HBITMAP bitmap, int recordUndo, CGraphObj* previous, int delay);

// A painter that covers the canvas, filled with the colour, alone on the frame; selected and
// recorded for undo.
void CreateEmptyPainter(int frame, DWORD colour);
