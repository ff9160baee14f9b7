/*
 * Turns stroke and outline segments into dabs: points are laid along a segment, those one spacing
 * apart are chosen, and the brush's prepared dab is composited at each. RenderBrushSegment takes
 * its directions from the shared CStrokeHistory, while RenderBrushPathSegment uses only its own
 * end points and the angle passed in. StepStrokeSegment makes the same kind of walk but hands the
 * positions to a callback. What is left over after the last dab travels to the next call in
 * `carried`, so spacing runs on across segment joints; the caller must keep it for the length of a
 * stroke.
 */
#include "paint/BrushSegment.h"

#include "geometry/ArgbImage.h"
#include "geometry/CurveFit.h"
#include "geometry/CurveSampling.h"
#include "geometry/PathNode.h"
#include "paint/PaintBrush.h"
#include "paint/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Tolerances of the direction fit: the tool's strokes follow the pointer closely, outlines only
// roughly.
constexpr float kStrokeFitTolerance = 28.0f;

// The end direction of a Bezier fit of the points; false with fewer than `minNodes` nodes.
bool FittedEndDirection(const CFPointArray& points, float tolerance, int minNodes, float& angle)
{
    CBezierNodeArray nodes;
    FitBezierToPoints(points, nodes, tolerance);
    const int n = nodes.GetSize();
    // The test for 2 protects nodes[n - 2] whatever minNodes is.
    if (n < minNodes || n < 2) return false;
    const CPathNode& a = nodes[n - 2];
    const CPathNode& b = nodes[n - 1];
    const CFPoint seg[4] = {a.point, a.control2, b.control1, b.point};
    CFPoint t;
    BezierTangent(t, seg, 1.0f);
    const float len = t.Length();
    // Written as a negation so that a NaN length is refused along with zero.
    if (!(len > 0.0f)) return false;
    angle = StrokeDirection(t / len);
    return true;
}

// Composites the brush's prepared dab centred at (x, y).
void DrawDab(CDabTarget target, CPaintBrush& brush, int x, int y, bool keepAlpha, bool firstDab)
{
    CArgbImage& dab = brush.GetDab();
    if (!dab.pixels || !target.image || !target.image->pixels || !target.mask) return;
    // The dab's rectangle is relative to its centre: a left edge of -5 drawn at x = 100 lands at
    // 95.
    const RECT r{dab.rect.left + x, dab.rect.top + y, dab.rect.right + x, dab.rect.bottom + y};
    const SIZE size{target.image->Width(), target.image->Height()};
    DrawStampPickup(dab.pixels, target.image->pixels, target.mask, size, r, keepAlpha, firstDab,
                    brush.GetOilSamples());
}

}  // namespace

void LineDDA(POINT p0, POINT p1, CPointArray& out)
{
    const long dx = p1.x - p0.x, dy = p1.y - p0.y;
    // One point per step of the longer axis, with p1 left out so that a following segment starting
    // there does not repeat it. From (0, 0) to (4, 2) this gives (0, 0), (1, 1), (2, 1), (3, 2).
    // Equal end points give n = 0 and add nothing, which also avoids the division by zero.
    const long n = std::max(std::labs(dx), std::labs(dy));
    for (long k = 0; k < n; ++k) {
        // Rounded to the nearest point of the ideal line, halves away from p0.
        const long ox = (2 * k * dx + (dx >= 0 ? n : -n)) / (2 * n);
        const long oy = (2 * k * dy + (dy >= 0 ? n : -n)) / (2 * n);
        out.Add(POINT{static_cast<LONG>(p0.x + ox), static_cast<LONG>(p0.y + oy)});
    }
}

float StrokeDirection(const CFPoint& v)
{
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    if (!(len > 0.0f)) return 0.0f;
    // Rounding can push the ratio slightly past 1, where acos would return NaN. acos covers only 0
    // to 180 degrees, so a negative y takes the rest of the circle: (0, -1) gives 270.
    const float a = std::acos(std::clamp(v.x / len, -1.0f, 1.0f));
    const float radians = v.y >= 0.0f ? a : 2.0f * 3.14159265f - a;
    return radians * 57.295784f;
}

CFPointArray& CStrokeHistory::Points()
{
    static CFPointArray points;
    return points;
}

void CStrokeHistory::Add(const CFPoint& p)
{
    CFPointArray& points = Points();
    // Dropping the oldest point makes the history a sliding window over the latest kMaxPoints
    // positions.
    if (points.GetSize() >= kMaxPoints) points.RemoveAt(0);
    points.Add(p);
}

void CStrokeHistory::Clear()
{
    Points().RemoveAll();
}

void SegmentDirections(const CFPoint& p0, const CFPoint& p1, bool first, float tolerance, CFPointArray* points,
                       float& start, float& end)
{
    // A null `points` acts as an empty history and leads to the straight-line case below.
    CFPointArray empty;
    CFPointArray& history = points ? *points : empty;
    const int n = history.GetSize();
    if (n < 2) {
        const CFPoint v = p1 - p0;
        // Too short a segment has no usable direction, so the incoming start angle is kept.
        end = v.Length() < 0.001f ? start : StrokeDirection(v);
    } else {
        if (!FittedEndDirection(history, tolerance, 2, end)) end = 0.0f;
        if (n >= 3) {
            const CFPoint last = history[n - 1];
            // Fitting without the newest point gives the direction the stroke had one point
            // earlier. The point is put back afterwards, so the caller's history ends up as it
            // was.
            history.RemoveAt(n - 1);
            float a;
            start = FittedEndDirection(history, kStrokeFitTolerance, 3, a) ? a : end;
            history.Add(last);
        } else {
            start = end;
        }
    }
    // A stroke's first segment has no earlier direction to turn from.
    if (first) start = end;
}

int StepStrokeSegment(POINT p0, POINT p1, bool first, int spacing, CPointArray& carried,
                      const std::function<void(POINT)>& apply)
{
    CPointArray points;
    // Carried points go in front, so index 0 is the last dab's position and the spacing is counted
    // from there.
    for (int i = 0; i < carried.GetSize(); ++i) points.Add(carried[i]);
    LineDDA(p0, p1, points);
    int applied = 0;
    if (first) {
        apply(p0);
        ++applied;
    }
    // A spacing of 0 or less would keep the loop from advancing.
    const int s = std::max(spacing, 1);
    int last = 0;
    for (int t = s; t < points.GetSize(); t += s) {
        apply(points[t]);
        ++applied;
        last = t;
    }
    carried.RemoveAll();
    // With spacing 4, a first segment from (0, 0) to (10, 0) applies x = 0, 4 and 8 and carries 8
    // and 9. The next segment, going on from 10, then applies 12 at index 4. If no step was
    // reached, the whole list is carried.
    for (int i = last; i < points.GetSize(); ++i) carried.Add(points[i]);
    return applied;
}

float RenderBrushSegment(CDabTarget target, CPaintBrush& brush, POINT p0, POINT p1, bool keepAlpha, bool first,
                         CPointArray& carried, float startAngle, const float pressure[2])
{
    const CFPoint f0(static_cast<float>(p0.x), static_cast<float>(p0.y));
    const CFPoint f1(static_cast<float>(p1.x), static_cast<float>(p1.y));
    float start = startAngle, end = startAngle;
    SegmentDirections(f0, f1, first, kStrokeFitTolerance, &CStrokeHistory::Points(), start, end);

    CPointArray points;
    for (int i = 0; i < carried.GetSize(); ++i) points.Add(carried[i]);
    LineDDA(p0, p1, points);

    const float s = pressure[0], e = pressure[1];
    if (first) {
        brush.PrepareDab(p0.x, p0.y, end, s);
        DrawDab(target, brush, p0.x, p0.y, keepAlpha, true);
    }
    const float length = (f1 - f0).Length();
    int last = 0;
    bool visited = false;
    for (int t = static_cast<int>(brush.GetDabSpacing(s)); t < points.GetSize();) {
        const POINT& p = points[t];
        const CFPoint fp(static_cast<float>(p.x), static_cast<float>(p.y));
        // The fraction of the segment covered, by straight distance from p0; a segment without
        // length takes the end values. Halfway between pressures 0.2 and 0.6 the dab gets 0.4.
        const float k = length > 0.0f ? (fp - f0).Length() / length : 1.0f;
        const float pr = (1.0f - k) * s + k * e;
        const float angle = k * end + (1.0f - k) * start;
        // Too faint a dab is not drawn, but its position still counts for the spacing and the
        // carry.
        if (pr > 0.001f) {
            brush.PrepareDab(p.x, p.y, angle, pr);
            DrawDab(target, brush, p.x, p.y, keepAlpha, false);
        }
        last = t;
        visited = true;
        // A pressure at or below nothing still moves on by the smallest step.
        t += std::max(1, static_cast<int>(brush.GetDabSpacing(std::max(pr, 0.0f))));
    }
    carried.RemoveAll();
    for (int i = visited ? last : 0; i < points.GetSize(); ++i) carried.Add(points[i]);
    return end;
}

float RenderBrushPathSegment(CDabTarget target, CPaintBrush& brush, const CFPoint& p0, const CFPoint& p1,
                             bool keepAlpha, bool first, float& carried, float startAngle, bool constantAngle,
                             const float pressure[2])
{
    // Outlines are stroked by every render, on worker threads too, and have nothing to do with
    // the pointer: they take their directions from their own segments, never from the history
    // of a brush stroke that may be running on the UI thread.
    float start = startAngle, end = startAngle;
    // Without a history the tolerance has no effect: the end angle is that of the line from p0 to
    // p1.
    SegmentDirections(p0, p1, first, 128.0f, nullptr, start, end);
    CFPointArray positions;
    PlaceDabsAlongSegment(p0, p1, brush.GetDabSpacing(1.0f), positions, carried);
    const int n = positions.GetSize();
    const float s = pressure[0], e = pressure[1];
    const bool thin = brush.width <= 1.0f;
    for (int i = 0; i < n; ++i) {
        const float fi = static_cast<float>(i), fn = static_cast<float>(n);
        // Dividing by n stops short of the end value, which is left to the next segment: 4 dabs
        // from pressure 0 to 1 get 0, 0.25, 0.5 and 0.75.
        const float pr = s + fi * (e - s) / fn;
        const float angle = constantAngle ? end : start + fi * (end - start) / fn;
        const CFPoint& p = positions[i];
        const int tx = static_cast<int>(p.x), ty = static_cast<int>(p.y);
        const int rx = static_cast<int>(p.x + 0.5f), ry = static_cast<int>(p.y + 0.5f);
        // Thin brushes go to the nearest pixel, since truncating would visibly shift them: 7.6
        // becomes 8 instead of 7.
        brush.PrepareDab(thin ? rx : tx, thin ? ry : ty, angle, pr);
        // Asked only after PrepareDab, because the width is that of the dab just prepared.
        const bool narrow = brush.GetDab().Width() < 2;
        DrawDab(target, brush, narrow ? rx : tx, narrow ? ry : ty, keepAlpha, first);
    }
    return end;
}
