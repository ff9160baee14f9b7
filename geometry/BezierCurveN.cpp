/*
 * Evaluates, splits and offsets a Bezier curve by repeated linear interpolation of its control
 * points. The points live in a fixed array of which the first m_count count, so a working copy is
 * a plain array copy and the interpolation can overwrite it. The offset methods ask Direction for
 * the tangent, turn it a quarter and add it to the point from Evaluate.
 */
#include "geometry/BezierCurveN.h"

#include "geometry/GeometryRoutines.h"
#include "geometry/PointMath.h"

#include <algorithm>
#include <cmath>

namespace {

// De Casteljau in place over the first n points of q; the answer is q[0].
CFPoint Casteljau(std::array<CFPoint, CBezierCurveN::kMaxPoints>& q, int n, float t)
{
    // Each round overwrites q[k] from q[k] and the still unchanged q[k + 1], so k must run
    // upwards. At t = 0.5, x values 0, 10, 20 become 5, 15 and then 10.
    const float s = 1.0f - t;
    for (int j = 0; j < n - 1; ++j)
        for (int k = 0; k < n - j - 1; ++k) q[k] = CFPoint(s * q[k].x + t * q[k + 1].x, s * q[k].y + t * q[k + 1].y);
    return q[0];
}

} // namespace

void CBezierCurveN::Alloc(int count)
{
    m_count = std::clamp(count, 1, kMaxPoints);
    m_points.fill(CFPoint());
}

// source must hold m_count points, so the count has to be set by Alloc first.
void CBezierCurveN::SetPoints(const CFPoint* source)
{
    std::copy(source, source + m_count, m_points.begin());
}

// Copies the shorter of the two counts and keeps this curve's own count.
void CBezierCurveN::CopyPoints(const CBezierCurveN& other)
{
    std::copy(other.m_points.begin(), other.m_points.begin() + std::min(m_count, other.m_count), m_points.begin());
}

CFPoint CBezierCurveN::Evaluate(float t) const
{
    if (m_count <= 0) return CFPoint();
    auto q = m_points;
    return Casteljau(q, m_count, t);
}

void CBezierCurveN::SplitInto(float t, CBezierCurveN& left, CBezierCurveN& right) const
{
    const int n = m_count;
    left.m_count = right.m_count = n;
    if (n <= 0) return;
    // The copy lets left or right be this curve itself.
    auto q = m_points;
    const float s = 1.0f - t;
    left.m_points[0] = q[0];
    right.m_points[n - 1] = q[n - 1];
    for (int j = 1; j < n; ++j) {
        for (int k = 0; k < n - j; ++k) q[k] = CFPoint(s * q[k].x + t * q[k + 1].x, s * q[k].y + t * q[k + 1].y);
        // After round j the first remaining point belongs to left and the last to right. In the
        // final round both are the same point, the curve at t, where the halves join.
        left.m_points[j] = q[0];
        right.m_points[n - 1 - j] = q[n - j - 1];
    }
}

std::unique_ptr<CBezierCurveN> CBezierCurveN::SplitOff(float t)
{
    auto right = std::make_unique<CBezierCurveN>(m_count);
    CBezierCurveN left(m_count);
    SplitInto(t, left, *right);
    m_points = left.m_points;
    return right;
}

// The line runs through the farthest pair and not the ends, so a curve that returns to its start
// still has a usable line.
int CBezierCurveN::IsFlat(float tolerance) const
{
    int a = 0, b = 0;
    float widest = -1.0f;
    for (int i = 0; i < m_count; ++i)
        for (int j = i + 1; j < m_count; ++j) {
            const float d = FPointDistance(m_points[i], m_points[j]);
            if (d > widest) {
                widest = d;
                a = i;
                b = j;
            }
        }
    if (widest <= tolerance) return 1;
    CFPoint foot;
    for (int i = 0; i < m_count; ++i)
        if (ProjectPointOnLine(m_points[i], m_points[a], m_points[b], foot) > tolerance) return 0;
    return 1;
}

// The degree factor of the derivative is left out, as callers use the direction only. If the first
// two control points coincide, the first difference at t = 0 is zero and the second one points
// towards the third control point.
CFPoint CBezierCurveN::Direction(float t) const
{
    auto diff = m_points;
    int n = m_count;
    CFPoint dir;
    while (n > 1) {
        for (int k = 0; k < n - 1; ++k) diff[k] = diff[k + 1] - diff[k];
        --n;
        auto q = diff;
        dir = Casteljau(q, n, t);
        if (std::fabs(dir.x) >= 0.0001f || std::fabs(dir.y) >= 0.0001f) break;
    }
    return dir;
}

// For direction (1, 0) the normal is (0, 1), so d = 5 moves the point by 5 in y.
CFPoint CBezierCurveN::OffsetPointLeft(float t, float d) const
{
    const CFPoint dir = Direction(t);
    CFPoint normal(-dir.y, dir.x);
    normal.Normalize();
    return Evaluate(t) + normal * d;
}

CFPoint CBezierCurveN::OffsetPointRight(float t, float d) const
{
    const CFPoint dir = Direction(t);
    CFPoint normal(dir.y, -dir.x);
    normal.Normalize();
    return Evaluate(t) + normal * d;
}
