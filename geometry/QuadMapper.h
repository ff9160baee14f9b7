#pragma once

// Maps a rectangle onto a quadrilateral: corners c0 top-left, c1 bottom-left, c2 bottom-right,
// c3 top-right. A point's place across and down the rectangle picks a line between the left and
// right edges and one between the top and bottom edges; their crossing is the image. For a
// parallelogram this is bilinear mapping.

#include "geometry/FPoint.h"
#include "platform/WinTypes.h"

class CQuadMapper {
public:
    virtual ~CQuadMapper() = default;
    virtual void Init(const RECT& r, const CFPoint corners[4]);
    virtual void Map(CFPoint& out, const CFPoint& in);

protected:
    RECT m_rect{};
    CFPoint m_corners[4];
};
