/*
 * Evaluates the offset remainder, weights it by a Legendre polynomial and integrates it with fixed
 * nodes. GaussLegendre5 calls Evaluate, which maps x from -1..1 to t in 0..1.
 */
#include "geometry/OffsetIntegrand.h"

#include "geometry/BezierCurveN.h"

#include <cmath>

namespace {

CFPoint OffsetAt(const CBezierCurveN& source, float t, float d, int side)
{
    return side == 1 ? source.OffsetPointLeft(t, d) : source.OffsetPointRight(t, d);
}

} // namespace

CFPoint OffsetRemainder(const CBezierCurveN& source, float t, float d, int side)
{
    const float u = 1.0f - t;
    const float u4 = u * u * u * u, t4 = t * t * t * t;
    // Dividing u^5 by t * u leaves u^4 / t, and t^5 likewise t^4 / u.
    return (OffsetAt(source, t, d, side) / u) / t - (OffsetAt(source, 0.0f, d, side) * u4) / t -
           (OffsetAt(source, 1.0f, d, side) * t4) / u;
}

bool COffsetIntegrand::IsBelowTolerance(const CFPoint& p) const
{
    return std::fabs(p.x) < tolerance && std::fabs(p.y) < tolerance;
}

CFPoint COffsetLegendreIntegrand::Evaluate(float x) const
{
    // Order 0, and an order outside 1..3, keeps 1/2.
    float weight = 0.5f;
    switch (m_order) {
    case 1: weight = 1.5f * x; break;
    case 2: weight = 2.5f * (1.5f * x * x - 0.5f); break;
    case 3: weight = 3.5f * (x * (2.5f * x * x - 1.5f)); break;
    default: break;
    }
    return OffsetRemainder(*source, (x + 1.0f) * 0.5f, distance, side) * weight;
}

CFPoint GaussLegendre5(const COffsetIntegrand& f)
{
    // The outermost nodes map to t of about 0.047 and 0.953, so the remainder is not evaluated at
    // 0 or 1, where it would divide by zero.
    return f.Evaluate(0.0f) * 0.5688889f + (f.Evaluate(0.5384693f) + f.Evaluate(-0.5384693f)) * 0.4786287f +
           (f.Evaluate(0.9061798f) + f.Evaluate(-0.9061798f)) * 0.2369269f;
}
