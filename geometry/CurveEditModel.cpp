/*
 * Draws, hit-tests and edits a curve directly in pixel coordinates. Draw and HitTest both take
 * their line from BuildPolyline, so what the user sees is what the mouse can pick. That line is
 * built afresh on each call, so edits to the points or the range need no invalidation. The editing
 * steps keep the points in ascending x, which the fitting and the edge search rely on.
 */
#include "geometry/CurveEditModel.h"

#include "geometry/CurveSampling.h"
#include "geometry/SplineFit.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/Pen.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr COLORREF kCurveColour = 0x0000FF;  // red
constexpr COLORREF kPointColour = 0xFF0000;  // blue
constexpr float kCurveHitDistance = 8.0f;

}  // namespace

std::unique_ptr<CCurvePolyline> CCurveEditModel::BuildPolyline() const
{
    auto line = std::make_unique<CCurvePolyline>();
    const int n = m_points.GetSize();
    if (m_lineMode || n < 2) {
        line->points = m_points;
    } else {
        // Flattening adds only samples inside a piece, so each piece contributes its own start and
        // the next piece's start closes it; the last control point is added after the loop.
        CBezierNodeArray nodes;
        FitSplineNodes(m_points.GetData(), n, nodes);
        for (int i = 0; i + 1 < n; ++i) {
            const CFPoint piece[4] = {nodes[i].point, nodes[i].control2, nodes[i + 1].control1, nodes[i + 1].point};
            line->points.Add(piece[0]);
            AppendFlattenedSegment(piece, line->points);
        }
        line->points.Add(m_points[n - 1]);
    }
    // Either range may run backwards, and std::clamp needs its low bound first. The clamp itself
    // cuts off spline overshoot between control points.
    const float xLo = std::min(m_xMin, m_xMax), xHi = std::max(m_xMin, m_xMax);
    const float yLo = std::min(m_yMin, m_yMax), yHi = std::max(m_yMin, m_yMax);
    for (CFPoint& p : line->points) {
        p.x = std::clamp(p.x, xLo, xHi);
        p.y = std::clamp(p.y, yLo, yHi);
    }
    return line;
}

void CCurveEditModel::Draw(CDC* dc) const
{
    if (!dc) return;
    const auto line = BuildPolyline();
    std::vector<POINT> pixels;
    pixels.reserve(static_cast<std::size_t>(line->points.GetSize()));
    for (const CFPoint& p : line->points) pixels.push_back({static_cast<LONG>(p.x), static_cast<LONG>(p.y)});
    CPen red(PS_SOLID, 1, kCurveColour);
    CPen blue(PS_SOLID, 1, kPointColour);
    CBrush fill(kPointColour);
    // The first pen is kept and selected back at the end, because the local pens and brushes must
    // not be destroyed while the DC still holds them.
    CPen* oldPen = dc->SelectObject(&red);
    if (pixels.size() >= 2) dc->Polyline(pixels.data(), static_cast<int>(pixels.size()));
    dc->SelectObject(&blue);
    for (int i = 0; i < m_points.GetSize(); ++i) {
        const int x = static_cast<int>(m_points[i].x), y = static_cast<int>(m_points[i].y);
        const RECT box{x - 2, y - 2, x + 2, y + 2};
        if (i == m_selected) {
            CBrush* oldBrush = dc->SelectObject(&fill);
            dc->Rectangle(&box);
            dc->SelectObject(oldBrush);
        } else {
            CBrush outline(kPointColour);
            dc->FrameRect(&box, &outline);
        }
    }
    dc->SelectObject(oldPen);
}

CurveHit CCurveEditModel::HitTest(const POINT& pixel) const
{
    CurveHit hit;
    const float px = static_cast<float>(pixel.x), py = static_cast<float>(pixel.y);
    for (int i = 0; i < m_points.GetSize(); ++i) {
        const CFPoint& p = m_points[i];
        // Points are tested before the curve, since the curve passes through them and would
        // otherwise compete for the click. A point at x 50 catches pixels 46 to 53; where boxes
        // overlap, the lowest index wins.
        if (px >= p.x - 4 && px < p.x + 4 && py >= p.y - 4 && py < p.y + 4) {
            hit.kind = CurveHitKind::Point;
            hit.index = i;
            return hit;
        }
    }
    const auto line = BuildPolyline();
    const CFPointArray& q = line->points;
    for (int i = 0; i + 1 < q.GetSize(); ++i) {
        if (!(q[i].x <= px && px <= q[i + 1].x)) continue;
        // A vertical step gives its first y.
        const float y = q[i + 1].x == q[i].x ? q[i].y : q[i].y + (q[i + 1].y - q[i].y) * (px - q[i].x) / (q[i + 1].x - q[i].x);
        // The distance is vertical, not perpendicular. On an edge from (10,20) to (20,40), pixel x
        // 15 gives y 30, so pixel y 37 hits and 38 misses.
        if (std::fabs(y - py) < kCurveHitDistance) {
            hit.kind = CurveHitKind::Curve;
            hit.x = px;
            hit.y = y;
            return hit;
        }
    }
    return hit;
}

int CCurveEditModel::InsertPoint(const CFPoint& point)
{
    for (int i = 0; i + 1 < m_points.GetSize(); ++i) {
        // A point sharing an existing x goes in front of it: with x values 0, 50 and 100,
        // inserting 50 returns index 1.
        if (m_points[i].x < point.x && point.x <= m_points[i + 1].x) {
            m_points.InsertAt(i + 1, point);
            return i + 1;
        }
    }
    return -1;
}

bool CCurveEditModel::DeleteSelected()
{
    // The ends stay, so the curve always spans the whole x range.
    if (m_selected <= 0 || m_selected >= m_points.GetSize() - 1) return false;
    m_points.RemoveAt(m_selected);
    return true;
}

void CCurveEditModel::MoveSelectedY(float y)
{
    if (m_selected < 0 || m_selected >= m_points.GetSize()) return;
    // The limits come from the drawing rectangle, not from the curve's y range, and are ordered
    // first so a flipped rectangle still works.
    const float top = static_cast<float>(std::min(m_rect.top, m_rect.bottom));
    const float bottom = static_cast<float>(std::max(m_rect.top, m_rect.bottom));
    m_points[m_selected].y = std::clamp(y, top, bottom);
}
