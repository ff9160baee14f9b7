#pragma once

// The shared creation drag of the rectangle, movie and image tools: a preset shape follows the
// mouse from the press point (Shift keeps it square), and on release the object is made from
// it, selected, added on top of the scene with one undo step and recorded at the current frame.
// A drag of at most one pixel is a click that picks objects instead. Also the click rule that
// every creation tool shares, and the end of every creation.

#include "platform/WinTypes.h"

#include <memory>
#include <string>

class CGraphObj;

// The mouse point of a creation drag with Shift held: the square of the mean side,
// s = ((c.x - p.x) + (c.y - p.y)) / 2 (integer division).
POINT SquareDragPoint(const POINT& press, const POINT& current);
// The size parameter of preset shape `type` over the rectangle (press, current): the rounded
// rectangle (6) takes half the shorter side up to k, shape 7 takes k, every other shape a
// quarter of the shorter side.
float ShapeDragSize(int type, const POINT& press, const POINT& current, int k);

// Runs the drag; returns the object made, or null after a click or a failed load.
CGraphObj* CreateShapeByDrag(UINT flags, const POINT& press, int type, const std::string& typeName,
                             const std::string& file, int k);

// A press that made nothing: the object under the point becomes selected (Ctrl adds it to the
// selection), empty canvas clears the selection; then the canvas redraws.
void SelectByClick(UINT flags, const POINT& point);

// The end of every creation: the selection becomes the new object alone, with its handles armed;
// it goes on top of the scene, one undo step records it, it is evaluated at the current frame,
// the canvas redraws and the other windows hear of it.
CGraphObj* AddCreatedObject(std::unique_ptr<CGraphObj> object);

// The canvas window redraws at once.
void RedrawCanvas();
