#pragma once

// Closed rectangle outlines, corners without handles: the shape tests and benchmarks build their
// curve objects from them.

#include "geometry/BezierPath.h"

// From (left, top) clockwise, as the rectangle tool draws it.
inline CBezierPath RectanglePath(float left, float top, float right, float bottom)
{
    CBezierPath p;
    CBezierNodeArray nodes;
    nodes.SetSize(4);
    const CFPoint pts[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    for (int i = 0; i < 4; ++i) nodes[i].point = nodes[i].control1 = nodes[i].control2 = pts[i];
    p.SetNodes(nodes);
    p.SetClosed(1);
    return p;
}

// A square of half-side `half` around the origin.
inline CBezierPath SquarePath(float half)
{
    return RectanglePath(-half, -half, half, half);
}
