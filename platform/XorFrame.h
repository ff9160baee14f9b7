#pragma once

// The outline of a rectangle drawn in XOR with a one-pixel pen: drawing the same outline again
// erases it, so a drag can show a frame over a window without repainting what lies under it.

#include "platform/GdiObject.h" // the pen styles
#include "platform/WinTypes.h"

class CWnd;

// Which way round the outline runs from (left, top). Every edge is drawn from the corner it
// starts at and stops one pixel short of the next, so the way round decides where a dotted
// pen's dots fall: an outline is erased only by one drawn the same way.
enum class FrameTurn {
    DownFirst,   // down the left edge, along the bottom, up the right edge, back along the top
    AcrossFirst, // along the top, down the right edge, back along the bottom, up the left edge
};

// Draws on the window's client area. The edges run through r's corners themselves: the right
// and bottom edges lie on r.right and r.bottom.
void DrawXorFrame(CWnd* window, const RECT& r, int penStyle, COLORREF colour, FrameTurn turn);

// A circle of the given radius around (x, y) on the window's client area, inverting what lies
// under it: drawing it again at the same place erases it.
void DrawXorCircle(CWnd* window, int x, int y, int radius);
