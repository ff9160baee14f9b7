#pragma once

// Bends a rectangle along a cubic Bezier path: the x of a point, relative to the rectangle's
// width, selects a place along the path by arc length, and its y, relative to the height, an
// offset across the path (the middle line lies on the path).

#include "geometry/FPoint.h"
#include "geometry/QuadMapper.h"
#include "platform/WinTypes.h"

#include <memory>

class CPathMapper : public CQuadMapper {
public:
    CPathMapper() = default;
    ~CPathMapper() override;

    // Takes over the segment count, the n + 1 cumulative segment lengths (starting at 0) and the
    // 3n + 1 control points, and the source rectangle.
    void SetPath(int count, std::unique_ptr<float[]> lengths, std::unique_ptr<CFPoint[]> points, const RECT& r);
    void Map(CFPoint& out, const CFPoint& in) override;

    int GetSegmentCount() const { return m_count; }
    const float* GetLengths() const { return m_lengths.get(); }
    const CFPoint* GetPoints() const { return m_points.get(); }

private:
    int m_count = 0;
    std::unique_ptr<float[]> m_lengths;
    std::unique_ptr<CFPoint[]> m_points;
    RECT m_rect{};
};
