#pragma once

// The square the drawing benchmarks fill their scenes with: a closed curve of half-side `half`
// centred at (x, y), its outline `width` wide, on frames 0 to 999.

#include "geometry/BezierPath.h"
#include "model/Curver.h"

#include <memory>

inline std::unique_ptr<CCurver> BenchSquare(float x, float y, float half, int width = 1)
{
    CBezierPath p;
    CBezierNodeArray nodes;
    nodes.SetSize(4);
    const CFPoint pts[4] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    for (int i = 0; i < 4; ++i) nodes[i].point = nodes[i].control1 = nodes[i].control2 = pts[i];
    p.SetNodes(nodes);
    p.SetClosed(1);
    auto c = std::make_unique<CCurver>(p, width);
    c->TransformField().position = CFPoint(x, y);
    c->SetFrameRange(0, 1000);
    return c;
}
