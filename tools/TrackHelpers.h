#pragma once

// The drag helpers the tools share. Each captures the mouse on a window, runs its own message
// loop until the left button goes up, the right button goes down, the capture is lost or the
// queue ends (a quit is put back for the loops outside), and returns the rectangle from the
// press point to the last mouse point, not normalised. Other messages are taken and dropped.

#include "platform/WinTypes.h"
#include "tools/CanvasRubberBand.h"

class CWnd;

// The band is drawn over the canvas as a one-pixel frame that inverts what lies below.
RECT TrackRubberBand(UINT flags, POINT start, CWnd* window, DWORD colour);
// TrackRubberBand on the canvas window, colour 0, is TrackCanvasRubberBand of
// tools/CanvasRubberBand.h.
// The rectangle is drawn with a dotted XOR pen on the window itself; it stays until the window
// repaints.
RECT TrackRect(POINT start, CWnd* window, COLORREF colour);

// The normalised rectangle.
RECT NormalizedRect(const RECT& r);

// The cursor over areas where a rectangle is marked by dragging.
constexpr UINT kMarkAreaCursor = 112;
// Shows one of the program's own cursors, else the system's cursor of that id.
void SetProgramCursor(UINT id);
// An area marked on a window with the mouse: cursor 112 while it is dragged, the frame of
// TrackRect in white (inverting what it crosses), and the result normalised and clipped to the
// window's client area.
RECT TrackWindowRect(POINT start, CWnd* window);
