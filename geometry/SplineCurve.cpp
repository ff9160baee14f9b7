/*
 * Keeps a curve's control points and the value rectangle they are measured in. Moving to another
 * range maps the points from the stored rectangle onto the new one, so the stored limits must stay
 * old until both axes are mapped. The smooth form is computed from the points on request and not
 * kept.
 */
#include "geometry/SplineCurve.h"

#include "geometry/SplineFit.h"

#include <algorithm>

CSplineCurve::CSplineCurve()
{
    const CFPoint defaults[] = {{0.0f, 0.0f}, {60.0f, 60.0f}, {120.0f, 120.0f}, {400.0f, 180.0f}};
    SetPoints(defaults, 4);
}

void CSplineCurve::SetPoints(const CFPoint* points, int count)
{
    // A negative count empties the curve, and the copy loop then does nothing.
    m_points.SetSize(std::max(count, 0));
    for (int i = 0; i < count; ++i) m_points[i] = points[i];
}

void CSplineCurve::SetRangeValues(float xMin, float xMax, float yMin, float yMax)
{
    m_xMin = xMin;
    m_xMax = xMax;
    m_yMin = yMin;
    m_yMax = yMax;
}

namespace {

float Rescale(float v, float oldMin, float oldMax, float newMin, float newMax)
{
    if (oldMax == oldMin) return newMin;
    return newMin + (v - oldMin) * (newMax - newMin) / (oldMax - oldMin);
}

}  // namespace

void CSplineCurve::RescaleX(float newMin, float newMax)
{
    for (CFPoint& p : m_points) p.x = Rescale(p.x, m_xMin, m_xMax, newMin, newMax);
}

void CSplineCurve::RescaleY(float newMin, float newMax)
{
    for (CFPoint& p : m_points) p.y = Rescale(p.y, m_yMin, m_yMax, newMin, newMax);
}

void CSplineCurve::SetRange(float xMin, float xMax, float yMin, float yMax)
{
    RescaleX(xMin, xMax);
    RescaleY(yMin, yMax);
    // Stored only after both rescales have read the old limits. Going from 0..255 to 0..510 takes
    // x = 400 to 800, which is then clamped to 510.
    SetRangeValues(xMin, xMax, yMin, yMax);
    for (CFPoint& p : m_points) {
        // Limits may be given in descending order, but std::clamp needs the lower one first.
        p.x = std::clamp(p.x, std::min(xMin, xMax), std::max(xMin, xMax));
        p.y = std::clamp(p.y, std::min(yMin, yMax), std::max(yMin, yMax));
    }
}

void CSplineCurve::FlipY()
{
    for (CFPoint& p : m_points) p.y = (m_yMin + m_yMax) - p.y;
}

void CSplineCurve::Assign(const CSplineCurve& other)
{
    if (this == &other) return;
    SetRangeValues(other.m_xMin, other.m_xMax, other.m_yMin, other.m_yMax);
    m_lineMode = other.m_lineMode;
    m_points = other.m_points;
}

void CSplineCurve::FitBezier(CBezierNodeArray& nodes) const
{
    FitSplineNodes(m_points.GetData(), m_points.GetSize(), nodes);
}
