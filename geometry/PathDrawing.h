#pragma once

// Drawing paths over the canvas picture with OpenGL, in the current context and projection:
// segments, node squares, the handles of the node being edited, the transform box; and the
// outlines of a shape set the same way. Blending is expected to be on.

#include "geometry/FPoint.h"
#include "platform/WinTypes.h"

class CAffineMatrix;
class CDC;
struct PathHandleHit;
class CBezierPath;
class CPathHandles;
class CShapeSet;

// The two colours all paths are drawn in (0xAARRGGBB): segments and node squares, and the
// handles with the current or selected node. The scene owns them and sets them from its system
// settings.
extern DWORD PathLineColor;
extern DWORD SelectedPointColor;

// The path's overlay: in TotalModify its transform box and segments only; otherwise the
// segments (or the three-point arc of type 8), with drawHandles the node squares and handles.
int DrawPathOverlay(const CBezierPath& path, int drawHandles);
// Squares and handle lines of every selected node; a handle shared by two selected neighbours
// is drawn once, except the second node's incoming one.
void DrawSelectedNodeHandles(const CBezierPath& path);
// Square and handles of node i.
void DrawCurrentNodeGL(const CBezierPath& path, int i);

// The path drawn white onto a black bitmap of rect's size and laid over the device context at
// rect by XOR: drawing it twice at the same place removes it again. Tools draw with it while
// they drag. The path itself is left as it was.
void DrawPathOnDC(const CBezierPath& path, CDC* dc, const RECT* rect);
// Node i's square and its handles, filled and drawn white.
void DrawCurrentNodeDC(const CBezierPath& path, CDC* dc, int i);

// Every outline of the set as a path overlay without handles, closing segments included.
void DrawShapeOutlines(const CShapeSet& shapes);

// The transform box on a device context: outline and handle squares in a red pen, moved by
// offset. Nothing for a box without area.
void DrawPathHandlesDC(const CPathHandles& handles, CDC* dc, const POINT& offset);

// The cursor for a handle of the box: a sizing cursor along the handle's direction, the
// rotation cursor (resource 102) for the rotation handle; elsewhere the move cursor in mode 1.
// Returns the cursor's id (resource 102 for rotation), or 0 when none is to be set.
UINT PathHandlesCursorId(const CPathHandles& handles, int mode, int code);
// Sets that cursor; 1 when it set one.
int SetPathHandlesCursor(const CPathHandles& handles, int mode, const PathHandleHit& hit);
constexpr UINT kRotationCursorResource = 102;

// The transform box, inverting what lies beneath: outline (when shown) and the nine handle
// squares, mapped through viewMatrix and moved by offset. Nothing for a box without area.
void DrawPathHandlesGL(const CPathHandles& handles, const CAffineMatrix& viewMatrix, const CFPoint& offset,
                       int sceneUnits);
