#pragma once

// Turning pointer segments into brush dabs and kernel applications: the line DDA, the stepping
// rule that keeps the spacing across segments, the stroke history and direction of a running
// stroke, and the two segment renderers of the brush (the Brush tool's strokes and the outlines
// of graphic objects).

#include "geometry/FPoint.h"
#include "geometry/FPointArray.h"
#include "geometry/GrowableArray.h"
#include "platform/WinTypes.h"

#include <functional>

class CArgbImage;
class CPaintBrush;

// The integer points of the line from p0 to p1: p0 included, p1 excluded, max(|dx|, |dy|) of
// them (none when p0 == p1). Appended to out.
void LineDDA(POINT p0, POINT p1, CPointArray& out);

// The direction of v in degrees, 0..360, turning from +x towards +y.
float StrokeDirection(const CFPoint& v);

// The last pointer positions of the running brush stroke (at most 11), for the direction of its
// dabs. Empty between strokes.
class CStrokeHistory {
public:
    static constexpr int kMaxPoints = 11;
    static CFPointArray& Points();
    static void Add(const CFPoint& p);
    static void Clear();
};

// The direction angles of the segment p0..p1: the end angle, and the start angle updated (it
// comes in as the previous segment's end angle). With a history of two points or more the
// directions come from a curve fitted to it with `tolerance`; without one, from the segment.
void SegmentDirections(const CFPoint& p0, const CFPoint& p1, bool first, float tolerance, CFPointArray* history,
                       float& start, float& end);

// Steps one segment of a retouch stroke: the points p0..p1 (LineDDA) after the carried points;
// on the first segment the kernel runs at p0; then at point index S, 2S, ... (S = spacing, at
// least 1); the carried points become the points from the last application (or all of them).
// Returns the number of applications.
int StepStrokeSegment(POINT p0, POINT p1, bool first, int spacing, CPointArray& carried,
                      const std::function<void(POINT)>& apply);

// The selection mask a dab goes through: one byte per image pixel.
struct CDabTarget {
    CArgbImage* image = nullptr;
    const BYTE* mask = nullptr;
};

// The Brush tool's segment, in integer image coordinates: dabs at the brush spacing for the
// pressure (from pressure[0] at p0 to pressure[1] at p1), turned from the start to the end
// angle, through the selection mask. Returns the end angle.
float RenderBrushSegment(CDabTarget target, CPaintBrush& brush, POINT p0, POINT p1, bool keepAlpha, bool first,
                         CPointArray& carried, float startAngle, const float pressure[2]);

// One flattened piece of an outline, in float image coordinates, with the distance carried
// from the previous piece. Returns the end angle.
float RenderBrushPathSegment(CDabTarget target, CPaintBrush& brush, const CFPoint& p0, const CFPoint& p1,
                             bool keepAlpha, bool first, float& carried, float startAngle, bool constantAngle,
                             const float pressure[2]);
