/*
 * Keeps a path's control points and cumulative lengths between calls and bends points one at a
 * time through MapPointOntoPath; until a path with segments is set, points pass through unchanged.
 */
#include "geometry/PathMapper.h"

#include "geometry/FRect.h"
#include "geometry/PathLength.h"

CPathMapper::~CPathMapper() = default;

void CPathMapper::SetPath(int count, std::unique_ptr<float[]> lengths, std::unique_ptr<CFPoint[]> points,
                          const RECT& r)
{
    m_count = count;
    m_lengths = std::move(lengths);
    m_points = std::move(points);
    m_rect = r;
}

void CPathMapper::Map(CFPoint& out, const CFPoint& in)
{
    if (m_count <= 0 || !m_lengths || !m_points) {
        out = in;
        return;
    }
    CFRect r;
    r.FromRect(m_rect);
    MapPointOntoPath(out, m_count, m_lengths.get(), m_points.get(), in, r);
}
