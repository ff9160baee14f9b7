#pragma once

// Drawing paths over the canvas picture with OpenGL, in the current context and projection:
// segments, node squares, the handles of the node being edited, the transform box; and the
// outlines of a shape set the same way. Blending is expected to be on.

#include "geometry/FPoint.h"
#include "platform/WinTypes.h"

class CAffineMatrix;
class CBezierPath;
class CPathHandles;
class CShapeSet;

// The two colours all paths are drawn in (0xAARRGGBB): segments and node squares, and the
// handles with the current or selected node. The scene owns them and sets them from its system
// settings.
extern DWORD PathLineColor;
extern DWORD SelectedPointColor;

// The path's overlay: in edit mode 3 its transform box and segments only; otherwise the
// segments (or the three-point arc of type 8), with drawHandles the node squares and handles.
int DrawPathOverlay(const CBezierPath& path, int drawHandles);
// Squares and handle lines of every selected node; a handle shared by two selected neighbours
// is drawn once, except the second node's incoming one.
void DrawSelectedNodeHandles(const CBezierPath& path);
// Square and handles of node i.
void DrawCurrentNodeGL(const CBezierPath& path, int i);

// Every outline of the set as a path overlay without handles, closing segments included.
void DrawShapeOutlines(const CShapeSet& shapes);

// The transform box, inverting what lies beneath: outline (when shown) and the nine handle
// squares, mapped through viewMatrix and moved by offset. Nothing for a box without area.
void DrawPathHandlesGL(const CPathHandles& handles, const CAffineMatrix& viewMatrix, const CFPoint& offset,
                       int sceneUnits);
