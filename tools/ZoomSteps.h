#pragma once

// The zoom steps of the canvas: the Zoom In and Zoom Out clicks, the mouse wheel and the band
// zoom. Below 1 the zoom walks a fixed table of fractions; above 1 it moves in whole numbers.
// Every change re-centres the zoom on the project canvas, brings the scroll bars in line and
// shows the new zoom in the status bar. Nothing here touches the project or its undo history.

#include "geometry/FPoint.h"
#include "platform/WinTypes.h"

class CWnd;

// The largest zoom the wheel and the band reach (Zoom In clicks may pass it).
constexpr float kWheelZoomLimit = 16.0f;

float ZoomStepIn(float zoom);
float ZoomStepOut(float zoom);

// One step of the mouse wheel over the canvas: in, never beyond 16 (a zoom above 16 reached by
// clicks drops to 16), or out.
void ZoomCanvasStep(BOOL zoomIn);

// The zoom and pan offset that make a band (normalised, canvas client pixels) fill the client
// area of the canvas window: the zoom grows by (client width + height) / (band width + height),
// at most to 16, and the band's top-left corner lands at the window's top-left corner.
struct BandZoom {
    float zoom = 1.0f;
    CFPoint offset;
};
BandZoom ComputeBandZoom(const RECT& band, SIZE client);

// After a zoom change: the zoom centre becomes the middle of the project canvas, the scroll bars
// follow (recompute 1 derives their positions from the pan offset) and the status bar shows the
// zoom.
void FinishZoomChange(int recompute);

// The Zoom In tool's press: with Ctrl one step out; otherwise a band dragged from the point
// zooms onto the band, and a click without a band zooms one step in (clicks may pass 16).
void ZoomInAt(UINT flags, const POINT& point);
// The Zoom Out tool's press: one step out.
void ZoomOutAt();

// True when the zoomed project canvas is at least as wide or as high as the canvas window's
// client area, so that there is something to pan.
bool CanPanCanvas();
// The Pan tool's drag: the pan offset follows the mouse until the button comes up (or the right
// one goes down, which keeps the pan).
void PanCanvasByDrag(const POINT& point);
// The pen's barrel button: one step of panning by the pen's movement since the press.
void PanCanvasByPen(const POINT& point);

class CMenuItemList;
// The context-menu entries of the zoom group: "Make Canvas Actual Size" and "Make Canvas Full
// Window Size".
void AddZoomGroupMenuItems(CMenuItemList* items);
