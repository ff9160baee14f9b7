#pragma once

// Stand-in until the editable path is in place: the two loops of the curve tool. DrawNewCurve
// adds a node at every left press (a drag pulls its handles, mirrored unless Ctrl is held) until
// a double click or a right press; EditCurvePath drags the node or handle under the press.
// Both capture the mouse on the canvas and take points in canvas client coordinates.

#include "platform/WinTypes.h"

class CBezierPath;
class CWnd;

void DrawNewCurve(CBezierPath& path, UINT flags, const POINT& point, CWnd* canvas);
// Returns 1 when the press hit a node or handle and the path changed.
int EditCurvePath(CBezierPath& path, UINT flags, const POINT& point, CWnd* canvas);
