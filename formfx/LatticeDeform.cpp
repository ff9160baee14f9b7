/*
 * Each function moves the points of a lattice in place for one stroke step, so every step starts
 * from the result of the one before. All but ResumeGrid weight the move with SoftFalloff, and
 * scaling and turning first subtract a full-strength core through ReachBeyondInner. Only DragGrid
 * holds the outer ring still.
 */
#include "formfx/LatticeDeform.h"

#include "geometry/GeometryRoutines.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kDegreesPerRadian = 57.295784f;

// v must have length, or the division gives NaN. acos covers only 0 to pi, so a negative y takes
// the mirrored angle: (0, -1) gives about 4.71, not 1.57.
float RadiansOf(const CFPoint& v)
{
    const float length = v.Length();
    // Rounding can push the ratio just past 1, where acos would give NaN.
    const float a = std::acos(std::clamp(v.x / length, -1.0f, 1.0f));
    return v.y < 0.0f ? 6.283185f - a : a;
}

bool IsBorder(const CMeshGrid& grid, int k)
{
    const int i = k % grid.H, j = k / grid.H;
    return i == 0 || j == 0 || i == grid.H - 1 || j == grid.V - 1;
}

// The distance from c beyond the inner radius, or a negative value when p is out of reach.
float ReachBeyondInner(const CDeformBrush& brush, const CFPoint& p, const CFPoint& c)
{
    const float d = std::max(0.0f, (p - c).Length() - brush.inner);
    return d >= brush.size ? -1.0f : d;
}
} // namespace

// At d = R / 2, x is 0.25 and the result 0.5. Callers keep d between 0 and R.
float SoftFalloff(float d, float R)
{
    const float x = (d / R) * (d / R);
    return ((-0.44444445f * x + 1.8888888f) * x - 2.4444444f) * x + 1.0f;
}

float VectorAngleDegrees(const CFPoint& v)
{
    return RadiansOf(v) * kDegreesPerRadian;
}

void DragGrid(CMeshGrid& grid, const CDeformBrush& brush, const CFPoint& from, CFPoint to)
{
    // A step of no length or no strength leaves every point to the bit.
    if (from == to || brush.strength == 0.0f || !grid.HasPoints()) return;
    const float size = brush.size;
    const float length = (to - from).Length();
    // With size 50 a step of 40 is cut to 25 in the same direction.
    if (length > 0.5f * size) to = from + (to - from) * (0.5f * size / length);
    const CFPoint v = to - from;
    // Strength 25 gives weight 1; strength 100 gives 4.
    const float weight = brush.strength * 0.04f;
    for (int k = 0; k < static_cast<int>(grid.points.size()); ++k) {
        CFPoint& p = grid.points[static_cast<size_t>(k)];
        if ((p - from).Length() >= size || IsBorder(grid, k)) continue;
        CFPoint foot;
        const float a = std::clamp(ProjectPointOnLine(p, from, to, foot), 0.0f, size);
        const float b = std::clamp((foot - from).Length(), 0.0f, size);
        p += v * (SoftFalloff(b, size) * SoftFalloff(a, size) * weight);
    }
}

void ScaleGrid(CMeshGrid& grid, const CDeformBrush& brush, float factor, const CFPoint& c, int axes)
{
    // Factor 1 would still round c + (p - c): nothing is meant to move.
    if (factor == 1.0f) return;
    for (CFPoint& p : grid.points) {
        const float d = ReachBeyondInner(brush, p, c);
        if (d < 0.0f) continue;
        // With size 50 and factor 2, d = 25 gives a falloff of 0.5 and a sine of 0.707, so k is
        // about 1.35.
        const float k = 1.0f + (factor - 1.0f) * SoftFalloff(d, brush.size) * std::sin((1.0f - d / brush.size) * 1.5707963f);
        const CFPoint q = c + (p - c) * k;
        if (axes != 2) p.x = q.x;
        if (axes != 1) p.y = q.y;
    }
}

void RotateGrid(CMeshGrid& grid, const CDeformBrush& brush, float degrees, const CFPoint& c)
{
    if (degrees == 0.0f) return;
    for (CFPoint& p : grid.points) {
        const float d = ReachBeyondInner(brush, p, c);
        if (d < 0.0f) continue;
        const float t = degrees * SoftFalloff(d, brush.size) / kDegreesPerRadian;
        const float cs = std::cos(t), sn = std::sin(t);
        const CFPoint r = p - c;
        p = c + CFPoint(r.x * cs - r.y * sn, r.x * sn + r.y * cs);
    }
}

void StarScaleGrid(CMeshGrid& grid, const CDeformBrush& brush, float factor, const CFPoint& c)
{
    if (factor == 1.0f) return;
    const float size = brush.size;
    for (CFPoint& p : grid.points) {
        const CFPoint r = p - c;
        const float d = r.Length();
        // No direction to scale along at c; beyond the outline's widest lobe no angle is needed.
        if (d == 0.0f || d >= 1.5f * size) continue;
        // With size 50 the outline lies 75 from c at 18 degrees and 25 at 54, repeating every 72.
        const float R = size + 0.5f * size * std::sin(5.0f * RadiansOf(r));
        if (d < R) p = c + r * (1.0f + (factor - 1.0f) * SoftFalloff(d, R));
    }
}

void ResumeGrid(CMeshGrid& grid, const CDeformBrush& brush, const std::vector<CFPoint>& rest, const CFPoint& c)
{
    // Points and rest positions are paired by index, so lattices of different sizes cannot be
    // matched.
    if (rest.size() != grid.points.size()) return;
    const float pull = brush.strength * 0.002f;
    if (pull == 0.0f) return;
    for (size_t k = 0; k < rest.size(); ++k) {
        CFPoint& p = grid.points[k];
        // Strength 25 takes 5 % of the remaining way per step, so the point nears rest without
        // passing it.
        if ((p - c).Length() < brush.size) p -= (p - rest[k]) * pull;
    }
}
