/*
 * Answers plane-geometry questions with float cross and dot products, keeping no state between
 * calls. The intersection functions solve the same two-parameter equation and differ in which end
 * points count and in what they write on failure, so they are not interchangeable. The
 * closest-point search on a quadratic turns the problem into a cubic, whose root FindRoot narrows
 * down by cutting the curve with the two Bezier split functions. A quadratic without curvature
 * goes to the segment version instead.
 */
#include "geometry/GeometryRoutines.h"

#include "geometry/PointMath.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kCross = 1e-6f;
constexpr float kLow = 1e-6f;
constexpr float kHigh = 0.999999f;

float Cross(const CFPoint& a, const CFPoint& b)
{
    return a.x * b.y - a.y * b.x;
}

bool Inside(float v, float lo, float hi)
{
    return v > lo && v < hi;
}

} // namespace

int IntersectSegmentsStrict(float p0x, float p0y, float p1x, float p1y, const CFPoint q[2], CFPoint& out)
{
    const CFPoint p0(p0x, p0y), dp(p1x - p0x, p1y - p0y), dq = q[1] - q[0];
    const float d = Cross(dp, dq);
    if (std::fabs(d) <= kCross) return 0;
    const CFPoint w = q[0] - p0;
    // From p0 + t dp = q0 + u dq, crossing both sides with dq removes u, and crossing with dp
    // removes t. For p (0,0)-(4,0) and q (1,-1)-(1,1), d = 8, t = 2/8 = 0.25, u = 4/8 = 0.5 and
    // out = (1,0).
    const float t = Cross(w, dq) / d;
    const float u = Cross(w, dp) / d;
    if (!Inside(t, kLow, kHigh) || !Inside(u, kLow, kHigh)) return 0;
    out = p0 + dp * t;
    return 1;
}

int IntersectSegmentsPoint(const CFPoint& p0, const CFPoint& p1, const CFPoint& q0, const CFPoint& q1, CFPoint& out)
{
    const CFPoint dp = p1 - p0, dq = q1 - q0;
    const float d = Cross(dp, dq);
    if (std::fabs(d) <= kCross) return 0;
    const CFPoint w = q0 - p0;
    const float t = Cross(w, dq) / d;
    const float u = Cross(w, dp) / d;
    out = p0 + dp * t;
    return (t >= kLow && t <= kHigh && u >= kLow && u <= kHigh) ? 1 : 0;
}

int IntersectSegments(const CFPoint& p0, const CFPoint& p1, const CFPoint& q0, const CFPoint& q1, float& t, float& u)
{
    // Shared ends must be settled before the parallel test, which would reject two collinear
    // segments that merely meet at an end.
    if (p0 == q0) { t = 0; u = 0; return 1; }
    if (p0 == q1) { t = 0; u = 1; return 1; }
    if (q0 == p1) { t = 1; u = 0; return 1; }
    if (q1 == p1) { t = 1; u = 1; return 1; }
    if (std::max(p0.x, p1.x) < std::min(q0.x, q1.x) || std::max(q0.x, q1.x) < std::min(p0.x, p1.x)) return 0;
    if (std::max(p0.y, p1.y) < std::min(q0.y, q1.y) || std::max(q0.y, q1.y) < std::min(p0.y, p1.y)) return 0;
    const CFPoint dp = p1 - p0, dq = q1 - q0;
    const float d = Cross(dp, dq);
    if (std::fabs(d) <= kCross) return 0;
    const CFPoint w = q0 - p0;
    t = Cross(w, dq) / d;
    u = Cross(w, dp) / d;
    // The half-open ranges give a crossing at a joint of a polyline to the segment ending there,
    // not to the one starting there. Here t and u have been written even when the result is 0; the
    // earlier exits with 0 leave them alone.
    return (t > 0 && t <= 1 && u > 0 && u <= 1) ? 1 : 0;
}

int IntersectLines(const CFPoint& a, const CFPoint& b, const CFPoint& c, const CFPoint& d, CFPoint& out)
{
    const CFPoint ab = b - a, cd = d - c;
    const float den = Cross(ab, cd);
    if (std::fabs(den) < kCross) {
        out = (a + b + c + d) * 0.25f;
        return 0;
    }
    const float t = Cross(c - a, cd) / den;
    out = a + ab * t;
    return 1;
}

bool IsNonPositiveTurn(const CFPoint& p1, const CFPoint& p2, const CFPoint& p3)
{
    return (p2.y - p1.y) * (p3.x - p1.x) - (p2.x - p1.x) * (p3.y - p1.y) > -kCross;
}

// Tests the box only, not whether p is on the line: (1,3) passes for (0,0)-(4,4). Requiring
// strictness on just one axis lets horizontal and vertical segments work, whose box has no inside
// on the other axis.
bool IsPointBetween(const CFPoint& p, const CFPoint& a, const CFPoint& b)
{
    if (p == a || p == b) return false;
    const float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    const bool xStrict = p.x > x0 && p.x < x1, xIn = p.x >= x0 && p.x <= x1;
    const bool yStrict = p.y > y0 && p.y < y1, yIn = p.y >= y0 && p.y <= y1;
    return (xStrict && yIn) || (xIn && yStrict);
}

int CollinearOverlap(const CFPoint& a, const CFPoint& b, const CFPoint& c, const CFPoint& d)
{
    const CFPoint cd = d - c;
    const float len = cd.Length();
    const auto distance = [&](const CFPoint& p) {
        // A zero-length c-d has no line; measure to its one point instead.
        return len > 0.0f ? std::fabs(Cross(cd, p - c)) / len : FPointDistance(p, c);
    };
    if (distance(a) > 0.001f || distance(b) > 0.001f) return -1;
    const auto onCD = [&](const CFPoint& p) { return p == c || p == d || IsPointBetween(p, c, d); };
    // This makes the result depend on argument order. With c-d from (0,0) to (4,0), a-b from 1 to
    // 3 on the x axis gives -1, while a-b from -1 to 5 gives 1. Segments sharing just an end, such
    // as 4 to 6, fall through to -1.
    if (onCD(a) && onCD(b)) return -1;
    if (IsPointBetween(a, c, d) || IsPointBetween(b, c, d) || IsPointBetween(c, a, b) || IsPointBetween(d, a, b))
        return 1;
    return -1;
}

bool PointInTriangle(const CFPoint tri[3], float x, float y)
{
    const CFPoint p(x, y);
    const CFPoint a = tri[0] - p, b = tri[1] - p, c = tri[2] - p;
    // Each product is twice the signed area of p with one edge, so all three agree in sign only
    // when p is on the same side of every edge.
    const float v1 = Cross(a, b), v2 = Cross(b, c), v3 = Cross(c, a);
    return (v1 > kCross && v2 > kCross && v3 > kCross) || (v1 < -kCross && v2 < -kCross && v3 < -kCross);
}

int IsPointInTriangle(const CFPoint& a, const CFPoint& b, const CFPoint& c, const CFPoint& point)
{
    const CFPoint tri[3] = {a, b, c};
    return PointInTriangle(tri, point.x, point.y) ? 1 : 0;
}

namespace {
// Yields 0/0, not a number, when a = b; both callers have to catch that.
float SegmentParameter(const CFPoint& p, const CFPoint& a, const CFPoint& b)
{
    const CFPoint ab = b - a;
    return Dot2(p - a, ab) / Dot2(ab, ab);
}
} // namespace

float ClosestPointOnSegment(const CFPoint& p, const CFPoint& a, const CFPoint& b, CFPoint& out)
{
    const float s = SegmentParameter(p, a, b);
    if (!(s >= 0.0f)) out = a;  // also a = b, where s is not a number
    else if (s >= 1.0f) out = b;
    else out = a + (b - a) * s;
    return FPointDistance(p, out);
}

float ProjectPointOnLine(const CFPoint& p, const CFPoint& a, const CFPoint& b, CFPoint& out)
{
    const float s = SegmentParameter(p, a, b);
    out = std::isfinite(s) ? a + (b - a) * s : a;
    return FPointDistance(p, out);
}

// De Casteljau's construction. Every point is computed before the first write, so out may be the
// same array as bez.
void SplitBezierLeft(const CFPoint bez[4], CFPoint out[4], float t)
{
    const float s = 1.0f - t;
    const CFPoint b01 = bez[0] * s + bez[1] * t, b12 = bez[1] * s + bez[2] * t, b23 = bez[2] * s + bez[3] * t;
    const CFPoint b012 = b01 * s + b12 * t, b123 = b12 * s + b23 * t;
    const CFPoint b0123 = b012 * s + b123 * t;
    const CFPoint first = bez[0];
    out[0] = first;
    out[1] = b01;
    out[2] = b012;
    out[3] = b0123;
}

void SplitBezierRight(const CFPoint bez[4], CFPoint out[4], float t)
{
    const float s = 1.0f - t;
    const CFPoint b01 = bez[0] * s + bez[1] * t, b12 = bez[1] * s + bez[2] * t, b23 = bez[2] * s + bez[3] * t;
    const CFPoint b012 = b01 * s + b12 * t, b123 = b12 * s + b23 * t;
    const CFPoint b0123 = b012 * s + b123 * t;
    const CFPoint last = bez[3];
    out[0] = b0123;
    out[1] = b123;
    out[2] = b23;
    out[3] = last;
}

namespace {

// Bezier clipping can stop making progress on flat or touching polygons; past this depth the
// search gives up rather than recursing without end.
constexpr int kMaxRootDepth = 48;

float FindRoot(const CFPoint c[4], float tmin, float tmax, int depth)
{
    if (depth > kMaxRootDepth) return -1.0f;
    // Starts as an empty interval: if no line crosses zero, hi stays below lo and -1 results. This
    // relies on parameters within 0..1.
    float lo = 1.0f, hi = 0.0f;
    // The four sides and both diagonals include every edge of the control points' convex hull,
    // which contains the curve, so its zeros lie between lo and hi.
    static const int pairs[6][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}, {1, 3}};
    for (const auto& pr : pairs) {
        const CFPoint& a = c[pr[0]];
        const CFPoint& b = c[pr[1]];
        if (!((a.y >= 0 && b.y <= 0) || (a.y <= 0 && b.y >= 0))) continue;
        if (a.y == b.y) {
            // Both on zero: the whole line is a root.
            hi = std::max({hi, a.x, b.x});
            lo = std::min({lo, a.x, b.x});
            continue;
        }
        const float x = a.x - a.y * (b.x - a.x) / (b.y - a.y);
        hi = std::max(hi, x);
        lo = std::min(lo, x);
    }
    hi = std::min(hi, tmax);
    lo = std::max(lo, tmin);
    const float mid = (hi + lo) / 2.0f;
    // Tested before hi < lo, so an interval that rounding has turned slightly inside out still
    // gives a root.
    if (std::fabs(hi - lo) < 0.01f) return mid;
    if (hi < lo) return -1.0f;

    // Clipping that removes under a fifth of the range may be facing several roots, so each half
    // is searched by itself; a root in the left half ends the search.
    if (hi - lo > 0.8f * (tmax - tmin)) {
        CFPoint half[4];
        SplitBezierLeft(c, half, 0.5f);
        float r = FindRoot(half, tmin, mid, depth + 1);
        if (r >= 0.0f && r <= 1.0f) return r;
        SplitBezierRight(c, half, 0.5f);
        r = FindRoot(half, mid, hi, depth + 1);
        if (r >= 0.0f && r <= 1.0f) return r;
    }

    const float range = tmax - tmin;
    if (!(range > 0.0f)) return -1.0f;
    CFPoint part[4];
    if (hi >= tmax) {
        SplitBezierRight(c, part, (lo - tmin) / range);
        return FindRoot(part, lo, tmax, depth + 1);
    }
    SplitBezierLeft(c, part, (hi - tmin) / range);
    if (tmin < lo) {
        CFPoint piece[4];
        // The piece now spans tmin..hi, so lo is rescaled to that. Clipping 0..1 to 0.4..0.6 cuts
        // first at 0.6, then at 0.4 / 0.6 = 0.667.
        SplitBezierRight(part, piece, (lo - tmin) / (hi - tmin));
        return FindRoot(piece, lo, hi, depth + 1);
    }
    return FindRoot(part, tmin, hi, depth + 1);
}

} // namespace

float FindBezierRoot(const CFPoint ctrl[4], float tmin, float tmax)
{
    return FindRoot(ctrl, tmin, tmax, 0);
}

float ClosestPointOnQuadBezier(const CFPoint& p, const CFPoint bez[3], CFPoint& out)
{
    const CFPoint& b0 = bez[0];
    const CFPoint& b1 = bez[1];
    const CFPoint& b2 = bez[2];
    const CFPoint r = b1 - b0, q = b2 - b1, qr = q - r;
    const float a = Dot2(qr, qr);
    if (a == 0.0f) return ClosestPointOnSegment(p, b0, b2, out);

    const CFPoint w = b0 - p;
    const float c2 = 3.0f * Dot2(r, qr) / a;
    const float c1 = (Dot2(w, qr) + 2.0f * Dot2(r, r)) / a;
    const float c0 = Dot2(w, r) / a;
    // The cubic is (curve - p) . (half its derivative), divided by a, in Bernstein form; evenly
    // spaced x values make x the parameter itself. For (0,0), (1,1), (2,0) and p = (1,2) it is t^3
    // - 1.5t^2 + 2t - 0.75, zero at t = 0.5, giving (1,0.5) at distance 1.5.
    const CFPoint ctrl[4] = {
        {0.0f, c0},
        {0.33333334f, c0 + c1 / 3.0f},
        {0.6666667f, c0 + 2.0f * c1 / 3.0f + c2 / 3.0f},
        {1.0f, c0 + c1 + c2 + 1.0f},
    };
    const float t = FindBezierRoot(ctrl, 0.0f, 1.0f);

    const float d0 = FPointDistance(p, b0), d2 = FPointDistance(p, b2);
    if (t != -1.0f) {
        const float s = 1.0f - t;
        const CFPoint onCurve = b0 * (s * s) + b1 * (2.0f * t * s) + b2 * (t * t);
        const float dc = FPointDistance(p, onCurve);
        // A zero may also mark a farthest point, so the curve point must be no farther than either
        // end.
        if (dc <= d0 && dc <= d2) {
            out = onCurve;
            return dc;
        }
    }
    if (d0 <= d2) {
        out = b0;
        return d0;
    }
    out = b2;
    return d2;
}
