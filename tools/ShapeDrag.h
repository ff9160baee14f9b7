#pragma once

// The shared creation drag of the rectangle, movie and image tools: a preset shape follows the
// mouse from the press point (Shift keeps it square), and on release the object is made from
// it, selected, added on top of the scene with one undo step and recorded at the current frame.
// A drag of at most one pixel is a click that picks objects instead. Also the click rule that
// every creation tool shares, and the end of every creation.

#include "geometry/PathEditMode.h"
#include "platform/WinTypes.h"

#include <memory>
#include <string>

class CBezierPath;
class CGraphObj;

// The mouse point of a creation drag with Shift held: the square of the mean side,
// s = ((c.x - p.x) + (c.y - p.y)) / 2 (integer division).
POINT SquareDragPoint(const POINT& press, const POINT& current);
// The size parameter of preset shape `type` over the rectangle (press, current): the rounded
// rectangle (6) takes half the shorter side up to k, shape 7 takes k, every other shape a
// quarter of the shorter side.
float ShapeDragSize(int type, const POINT& press, const POINT& current, int k);

// Runs the drag; returns the object made, or null after a click or a failed load. A movie made
// starts at `videoStart` of its video.
CGraphObj* CreateShapeByDrag(UINT flags, const POINT& press, int type, const std::string& typeName,
                             const std::string& file, int k, int videoStart = 0);

// A press that made nothing: the object under the point becomes selected (Ctrl adds it to the
// selection), empty canvas clears the selection; then the canvas redraws.
void SelectByClick(UINT flags, const POINT& point);

// The end of every creation: the selection becomes the new object alone, with its handles armed;
// it goes on top of the scene, one undo step records it, it is evaluated at the current frame,
// the canvas redraws and the other windows hear of it.
CGraphObj* AddCreatedObject(std::unique_ptr<CGraphObj> object);


// The ellipse tool's press: an arc rubber band from the point (square with Shift or `circle`);
// a band under 2 pixels either way is a click. Otherwise an ellipse with the angles, fan and
// circle values fills the band. Returns the ellipse, or null after a click.
CGraphObj* CreateEllipseByDrag(UINT flags, const POINT& point, float startAngle, float endAngle, int fan, int circle);

class CEllipseOverlay;
// The ellipse band while a drag lasts, for the canvas overlay; null otherwise.
const CEllipseOverlay* GetEllipseDragOverlay();

struct StarSettings;
// The star tool's press: the two drags of TrackStarDrag; an outer radius of 3 pixels or more
// makes a star with the settings (its size is the radius in scene units), anything less is a
// click. `shown` follows every change of the star being drawn.
CGraphObj* CreateStarByDrag(UINT flags, const POINT& point, StarSettings& settings,
                            void (*shown)(void* context) = nullptr, void* context = nullptr);

class CPaintBrush;
// The free-hand tools' press: a stroke of four samples or more becomes a curve, open (drawn with
// the brush at the width) or closed. Returns the curve, or null when the stroke was too short;
// the selection then stays as it was.
CGraphObj* CreateFreeHandByDrag(const POINT& point, int closed, int width, const CPaintBrush* brush);

// The star being drawn, for the canvas overlay; null between drags.
const CBezierPath* GetStarDragPath();

// Shows one of the program's cursors (the arrow when its picture is missing); returns 1.
BOOL SetToolCursor(UINT cursorId);

class CEditablePath;
// The cursor of a path editor's pen mode over a window point: the box's cursors in total modify;
// else 122 on a node, 120 on a control point, on a segment 180 to insert and 122 to bend (none
// on a circle's arc); 0 elsewhere, leaving the canvas's own.
BOOL SetPathEditCursor(CEditablePath& editor, PathEditMode mode, const POINT& point);
