#pragma once

// The outline of a star being drawn and the rule that turns the mouse into its direction.

#include "geometry/FPoint.h"
#include "platform/WinUser.h"

class CBezierPath;
class CEditablePath;

// Writes the star outline into the path, closed, 2n nodes: inner radius at the even nodes, outer
// at the odd ones, turned by the direction (degrees), y growing downwards. With roundness each
// node gets handles roundness x radius x pi / n long across its radius. Returns the inner radius.
float BuildStarPath(const CFPoint& centre, float outerRadius, CBezierPath& path, float innerRadius, int edgeCount,
                    float roundness, float direction);

// The direction, in degrees 0 to 360, of the mouse point p seen from the centre c. When p is on
// the centre there is no direction: the previous one is kept.
float StarDirection(const CFPoint& p, const CFPoint& c, float previous);

// The settings a star is drawn with; the drag writes the direction and, in its second step, the
// ratio back.
struct StarSettings {
    float ratio = 1.0f;
    int edgeCount = 5;
    float roundness = 0.0f;
    float direction = 0.0f;
    float size = 10.0f;
};

class CWnd;

// The two-drag construction: the first drag spans the outer circle (the press point and the
// mouse are opposite ends of a diameter), the second sets the inner radius to the mouse's
// distance from the centre; the mouse also turns the star. Reads every message of the UI thread
// without capturing the mouse, so a release over any window of the program ends a step.
// `shown` is called after every change of the path. Returns the outer radius in window pixels.
float TrackStarDrag(CEditablePath& path, const POINT& start, CWnd* canvas, StarSettings& settings,
                    void (*shown)(void* context) = nullptr, void* context = nullptr);

// The point of a mouse message in the canvas's client coordinates, whichever window it came to.
POINT MessagePointOnCanvas(const MSG& msg, CWnd* canvas);
