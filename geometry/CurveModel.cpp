/*
 * Looks up y for a given x through polylines prepared from the control points. SetPoints and
 * Assign rebuild them at once, while a copy-constructed curve has none until Evaluate first needs
 * them. They reflect the points and line mode as of the last Rebuild, and ClearSegments makes the
 * next lookup start afresh.
 */
#include "geometry/CurveModel.h"

#include "geometry/CurveSampling.h"
#include "geometry/SplineFit.h"

void CCurveModel::SetPoints(const CFPoint* points, int count)
{
    CSplineCurve::SetPoints(points, count);
    Rebuild();
}

void CCurveModel::Assign(const CSplineCurve& other)
{
    if (this == &other) return;
    CSplineCurve::Assign(other);
    Rebuild();
}

void CCurveModel::SetRangeRect(const RECT& r)
{
    SetRangeValues(static_cast<float>(r.left), static_cast<float>(r.right), static_cast<float>(r.top),
                   static_cast<float>(r.bottom));
}

float CCurveModel::Evaluate(float x)
{
    if (m_segments.empty()) Rebuild();
    for (const auto& segment : m_segments) {
        const CFPointArray& p = segment->points;
        if (p.IsEmpty()) continue;
        // Both ends count as inside, so at an x where two pieces meet the earlier one answers.
        if (p[0].x <= x && x <= p[p.GetSize() - 1].x) return segment->Evaluate(x);
    }
    return 0.0f;
}

bool CCurveModel::operator==(const CCurveModel& other) const
{
    // The segments are left out because they derive from these fields and may not be built yet.
    if (m_lineMode != other.m_lineMode || m_xMin != other.m_xMin || m_xMax != other.m_xMax ||
        m_yMin != other.m_yMin || m_yMax != other.m_yMax || m_points.GetSize() != other.m_points.GetSize())
        return false;
    for (int i = 0; i < m_points.GetSize(); ++i)
        if (m_points[i].x != other.m_points[i].x || m_points[i].y != other.m_points[i].y) return false;
    return true;
}

void CCurveModel::Rebuild()
{
    ClearSegments();
    const int n = m_points.GetSize();
    if (n == 0) return;
    if (m_lineMode || n < 2) {
        auto segment = std::make_unique<CCurvePolyline>();
        segment->points = m_points;
        m_segments.push_back(std::move(segment));
        return;
    }
    CBezierNodeArray nodes;
    FitSplineNodes(m_points.GetData(), n, nodes);
    for (int i = 0; i + 1 < n; ++i) {
        const CFPoint piece[4] = {nodes[i].point, nodes[i].control2, nodes[i + 1].control1, nodes[i + 1].point};
        auto segment = std::make_unique<CCurvePolyline>();
        segment->points.Add(piece[0]);
        AppendFlattenedSegment(piece, segment->points);
        // Each piece is searched on its own, so it must hold both its ends; flattening adds only
        // the samples between them, and a missing end would leave a gap in x.
        segment->points.Add(piece[3]);
        m_segments.push_back(std::move(segment));
    }
}
