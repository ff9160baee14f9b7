#pragma once

// A closed square outline of half-side `half` around the origin, corners without handles: the
// shape tests and benchmarks build their curve objects from.

#include "geometry/BezierPath.h"

inline CBezierPath SquarePath(float half)
{
    CBezierPath p;
    CBezierNodeArray nodes;
    nodes.SetSize(4);
    const CFPoint pts[4] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    for (int i = 0; i < 4; ++i) nodes[i].point = nodes[i].control1 = nodes[i].control2 = pts[i];
    p.SetNodes(nodes);
    p.SetClosed(1);
    return p;
}
