/*
 * Clips a polygon by the Sutherland-Hodgman method, one point at a time: each point enters stage
 * 0, and what a stage keeps or creates goes straight on to the next, until stage 4 collects it. A
 * stage remembers only its first and previous points, so no intermediate polygon is stored. Once
 * the input is used up, the closing edges are handled stage by stage. The triangle functions clip
 * one triangle this way, settle its direction and hand it to the triangulator.
 */
#include "geometry/RectClipper.h"

#include "geometry/MeshVertex2D.h"
#include "geometry/Triangulator.h"
#include "geometry/Vertex3D.h"

#include <algorithm>

void CRectClipper::SetRect(float left, float right, float top, float bottom)
{
    m_left = left;
    m_right = right;
    m_top = top;
    m_bottom = bottom;
}

bool CRectClipper::Inside(int stage, const CFPoint& p) const
{
    switch (stage) {
    case 0: return p.x >= m_left;
    case 1: return p.x <= m_right;
    case 2: return p.y >= m_top;
    default: return p.y <= m_bottom;
    }
}

CFPoint CRectClipper::Crossing(int stage, const CFPoint& p, const CFPoint& q) const
{
    if (stage < 2) {
        const float x = stage == 0 ? m_left : m_right;
        const float m = (q.y - p.y) / (q.x - p.x);
        return {x, m * (x - p.x) + p.y};
    }
    const float y = stage == 2 ? m_top : m_bottom;
    if (q.x == p.x)
        return {p.x, y};
    const float m = (q.y - p.y) / (q.x - p.x);
    return {(y - p.y) / m + p.x, y};
}

void CRectClipper::Feed(int stage, const CFPoint& p)
{
    if (stage == 4) {
        if (m_count < kMaxOutput)
            m_points[m_count++] = p;
        return;
    }
    // The crossing goes on before the point itself, which keeps the output in order along the
    // outline. A stage's first point has no edge behind it yet.
    if (!m_first[stage])
        m_first[stage] = p;
    else if (Inside(stage, p) != Inside(stage, m_previous[stage]))
        Feed(stage + 1, Crossing(stage, m_previous[stage], p));
    m_previous[stage] = p;
    if (Inside(stage, p))
        Feed(stage + 1, p);
}

int CRectClipper::Run()
{
    m_count = 0;
    for (auto& first : m_first)
        first.reset();
    if (m_input)
        for (const CFPoint& p : m_input->points)
            Feed(0, p);
    // Closes the outline from last point to first. The stages must go in rising order, because a
    // crossing fed here still changes the previous point of the later ones.
    for (int stage = 0; stage < 4; ++stage)
        if (m_first[stage] && Inside(stage, m_previous[stage]) != Inside(stage, *m_first[stage]))
            Feed(stage + 1, Crossing(stage, *m_first[stage], m_previous[stage]));
    for (auto& first : m_first)
        first.reset();
    // An empty result leaves the output polygon untouched, so callers must go by the count.
    if (m_count == 0)
        return 0;
    if (m_output)
        m_output->SetPoints(m_points, m_count);
    return m_count;
}

namespace {

void ClipAndTriangulate(const CFPoint& p0, const CFPoint& p1, const CFPoint& p2, const float rect[4],
                        CPolygonNodeList& out)
{
    // Second and third corners swapped: a triangle whose shoelace sum is positive then runs
    // the way the triangulator needs.
    const CFPoint corners[3] = {p0, p2, p1};
    const CPolygonNode triangle(corners, 3);
    CPolygonNodeList clipped;
    clipped.push_back(std::make_unique<CPolygonNode>());
    CRectClipper clipper(&triangle, clipped.front().get());
    clipper.SetRect(rect[0], rect[1], rect[2], rect[3]);
    if (clipper.Run() == 0)
        return;
    // A triangle of the other winding arrives the wrong way round, and the triangulator would
    // cover it wrongly without a word; turn it.
    std::vector<CFPoint>& points = clipped.front()->points;
    double sum = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        const CFPoint& a = points[i];
        const CFPoint& b = points[(i + 1) % points.size()];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    // With no clipping, (0,0), (1,0), (0,1) is swapped into (0,0), (0,1), (1,0), whose sum is -1,
    // and stays; the other winding gives +1 and is turned.
    if (sum > 0)
        std::reverse(points.begin(), points.end());
    TriangulatePolygons(clipped, out);
}

} // namespace

void ClipTriangleToRect(const CMeshVertex2D& p0, const CMeshVertex2D& p1, const CMeshVertex2D& p2,
                        const float rect[4], CPolygonNodeList& out)
{
    ClipAndTriangulate(p0.position, p1.position, p2.position, rect, out);
}

void ClipTriangleToRect3D(const CVertex3D& p0, const CVertex3D& p1, const CVertex3D& p2,
                          const float rect[4], CPolygonNodeList& out)
{
    ClipAndTriangulate({p0.position.x, p0.position.y}, {p1.position.x, p1.position.y},
                       {p2.position.x, p2.position.y}, rect, out);
}
