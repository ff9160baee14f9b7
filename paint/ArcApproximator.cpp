/*
 * Approximates elliptic arcs by quadratic curves and turns the result into path nodes or a
 * polygon. Build writes the start point, then Subdivide adds a control point and an end point for
 * each piece, in order along the arc. The two free functions read that chain as point, control,
 * point, convert it to cubic form and move it from the origin to the rectangle's centre. Build
 * appends, so the free functions start from an empty chain.
 */
#include "paint/ArcApproximator.h"

#include "geometry/AffineMatrix.h"
#include "geometry/BezierPath.h"
#include "geometry/CurveSampling.h"
#include "geometry/GeometryRoutines.h"

#include <cmath>

namespace {

constexpr float kDegree = 0.017453292f;

bool Between(float v, float a, float b) { return (v >= a && v <= b) || (v >= b && v <= a); }

// The cubic form of a quadratic segment: control points S/3 + 2C/3 and E/3 + 2C/3.
CFPoint ThirdTowards(const CFPoint& end, const CFPoint& control) { return end / 3.0f + control * (2.0f / 3.0f); }

}  // namespace

void CArcApproximator::Build(int rx, int ry, float a0, float a1, CFPointArray& out)
{
    m_rx = rx;
    m_ry = ry;
    m_out = &out;
    const float c0 = std::cos(a0 * kDegree), s0 = std::sin(a0 * kDegree);
    const float c1 = std::cos(a1 * kDegree), s1 = std::sin(a1 * kDegree);
    out.Add(CFPoint(rx * c0, ry * s0));
    Subdivide(a0, a1, c0, s0, c1, s1);
}

// Splits recursively, first half before second, so the pieces reach m_out in arc order. The
// cosines and sines travel with the angles, which saves computing them again at each split.
void CArcApproximator::Subdivide(float a0, float a1, float c0, float s0, float c1, float s1)
{
    const int span = static_cast<int>(a1 - a0);
    // Wider spans are split untested, since their end tangents may be parallel, as they are at 180
    // degrees. For a quarter circle of radius 100 the curve passes (75, 75) and the circle (70.7,
    // 70.7), far more than 0.05 apart, so it is halved too.
    if (std::abs(span) <= 90) {
        const float rx = static_cast<float>(m_rx), ry = static_cast<float>(m_ry);
        const CFPoint s(rx * c0, ry * s0), e(rx * c1, ry * s1);
        const CFPoint ts(-rx * s0, ry * c0), te(-rx * s1, ry * c1);
        CFPoint c;
        IntersectLines(s, s + ts, e, e + te, c);
        const CFPoint m1 = QuadraticPointOnRay(c, s, c, s + ts);
        const CFPoint m2 = EllipsePointOnRay(c, c0, s0, c1, s1);
        const CFPoint d = m1 - m2;
        // A span under one degree truncates to 0 and is accepted whatever the distance, which ends
        // the recursion.
        if (std::sqrt(d.x * d.x + d.y * d.y) < 0.05f || span == 0) {
            m_out->Add(c);
            m_out->Add(e);
            return;
        }
    }
    const float am = (a0 + a1) / 2.0f;
    float cm, sm;
    MidAngleCosSin(am, c0, s0, c1, s1, cm, sm);
    Subdivide(a0, am, c0, s0, cm, sm);
    Subdivide(am, a1, cm, sm, c1, s1);
}

CFPoint CArcApproximator::QuadraticPointOnRay(const CFPoint& v, const CFPoint& a, const CFPoint& b, const CFPoint& e)
{
    // The coefficients come from setting the cross product of the curve point and v to zero.
    const float qa = (a.x + e.x - 2 * b.x) * v.y - (a.y + e.y - 2 * b.y) * v.x;
    const float qb = 2 * ((b.x - a.x) * v.y - (b.y - a.y) * v.x);
    const float qc = v.y * a.x - v.x * a.y;
    const float delta = qb * qb - 4 * qa * qc;
    // The far point makes the caller's distance test fail, so the span is halved again.
    if (delta < 0.0f) return CFPoint(65536.0f, 65536.0f);
    const float root = std::sqrt(delta);
    float t = (root - qb) / (2 * qa);
    if (!(t >= 0.0f && t <= 1.0f)) t = (-qb - root) / (2 * qa);
    const float u = 1.0f - t;
    return a * (u * u) + b * (2 * t * u) + e * (t * t);
}

CFPoint CArcApproximator::EllipsePointOnRay(const CFPoint& v, float c0, float s0, float c1, float s1) const
{
    const float rx = static_cast<float>(m_rx), ry = static_cast<float>(m_ry);
    const float d = std::sqrt(ry * ry * v.x * v.x + rx * rx * v.y * v.y);
    float cosine = ry * std::fabs(v.x) / d, sine = rx * std::fabs(v.y) / d;
    // The magnitudes come from v and the signs from the span's ends. A whole ellipse halves into
    // spans that stay within one quadrant, where both values run one way.
    if (!Between(cosine, c0, c1)) cosine = -cosine;
    if (!Between(sine, s0, s1)) sine = -sine;
    return CFPoint(rx * cosine, ry * sine);
}

void CArcApproximator::MidAngleCosSin(float am, float c0, float s0, float c1, float s1, float& cm, float& sm)
{
    // f is the cosine of a0 + a1, so the half-angle formulas give the size of both results. The
    // signs come from am, which must lie within 0 to 720.
    const float f = c0 * c1 - s0 * s1;
    cm = std::sqrt(std::fabs(f + 1.0f) / 2.0f);
    if ((am > 90 && am < 270) || (am > 450 && am < 630)) cm = -cm;
    sm = std::sqrt(std::fabs(1.0f - f) / 2.0f);
    if ((am > 180 && am < 360) || (am > 540 && am < 720)) sm = -sm;
}

void BuildEllipsePath(const RECT& rect, float a0, int pie, float a1, CBezierPath& path)
{
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (w <= 1 || h <= 1) return;
    const bool full = a0 == 0.0f && a1 == 360.0f;
    CFPointArray chain;
    CArcApproximator().Build(w / 2, h / 2, a0, a1, chain);
    const int segments = (chain.GetSize() - 1) / 2;
    // Points sit at even chain indices and controls at odd ones. The first node has no incoming
    // control and the last no outgoing one, so those handles stay on the point.
    for (int k = 0; k <= segments; ++k) {
        const CFPoint& p = chain[2 * k];
        CFPoint handles[2] = {p, p};
        if (k > 0) handles[0] = ThirdTowards(p, chain[2 * k - 1]);
        if (k < segments) handles[1] = ThirdTowards(p, chain[2 * k + 1]);
        path.AddNode(p.x, p.y, handles);
    }
    if (!full && pie) path.AddNode(0.0f, 0.0f, nullptr);
    CAffineMatrix move;
    // Integer halves match the radii: from 10 to 21 the radius is 5 and the centre 15.
    move.SetTranslate(CFPoint(static_cast<float>((rect.left + rect.right) / 2), static_cast<float>((rect.top + rect.bottom) / 2)));
    path.Transform(move);
}

void BuildEllipsePolygon(const RECT& rect, CFPointArray& out)
{
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (w <= 1 || h <= 1) return;
    CFPointArray chain;
    CArcApproximator().Build(w / 2, h / 2, 0.0f, 360.0f, chain);
    const CFPoint centre(static_cast<float>((rect.left + rect.right) / 2), static_cast<float>((rect.top + rect.bottom) / 2));
    // Cleared after the size check, so a rectangle that is too small leaves the caller's points as
    // they were.
    out.RemoveAll();
    out.Add(chain[0] + centre);
    for (int k = 0; 2 * k + 2 < chain.GetSize(); ++k) {
        const CFPoint s = chain[2 * k] + centre, c = chain[2 * k + 1] + centre, e = chain[2 * k + 2] + centre;
        const CFPoint seg[4] = {s, ThirdTowards(s, c), ThirdTowards(e, c), e};
        AppendFlattenedSegment(seg, out);
        out.Add(e);
    }
}
