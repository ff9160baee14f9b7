/*
 * Maps points by expressing them as fractions of the rectangle and intersecting two lines drawn at
 * those fractions between opposite sides of the quadrilateral, so Init must precede Map.
 */
#include "geometry/QuadMapper.h"

#include "geometry/GeometryRoutines.h"

void CQuadMapper::Init(const RECT& r, const CFPoint corners[4])
{
    m_rect = r;
    for (int i = 0; i < 4; ++i) m_corners[i] = corners[i];
}

void CQuadMapper::Map(CFPoint& out, const CFPoint& in)
{
    // With left 10 and right 30, x = 15 gives 0.25; 40 gives 1.5, as nothing is clamped.
    const float u = (in.x - static_cast<float>(m_rect.left)) / static_cast<float>(m_rect.right - m_rect.left);
    const float v = (in.y - static_cast<float>(m_rect.top)) / static_cast<float>(m_rect.bottom - m_rect.top);
    const CFPoint* c = m_corners;
    const CFPoint pl = c[0] + (c[1] - c[0]) * v;
    const CFPoint pr = c[3] + (c[2] - c[3]) * v;
    const CFPoint pt = c[0] + (c[3] - c[0]) * u;
    const CFPoint pb = c[1] + (c[2] - c[1]) * u;
    IntersectLines(pl, pr, pb, pt, out);
}
