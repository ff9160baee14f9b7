/*
 * Builds a closed ring as a strip of vertex pairs, with the segment count chosen from the outer
 * radius.
 */
#include "formfx/RotateCircleMesh.h"

#include "formfx/MeshArrays.h"

#include <cmath>

int CRotateCircleMesh::BuildRing(float r)
{
    const float H = frame.height, cx = frame.centreX, cy = frame.centreY;
    const float Ro = r + H;
    // Half the angle of a chord that strays 0.01 from the outer circle. Ro = 0 gives NaN and a
    // huge Ro rounds to 0; the negated test below catches both.
    const float b = std::acos(1.0f - 0.01f / Ro);
    if (frame.IsEmpty() || !(b > 0.0f)) {
        SetData(nullptr, 0, nullptr, 0);
        return 1;
    }
    const float a0 = amount * 6.283185f;
    const float a1 = a0 + 6.283185f;
    const float sweep = a1 - a0;
    // The whole part of the quotient plus one: Ro = 100 gives about 222.1, so 223 segments.
    const int n = 1 - static_cast<int>(-6.283185f / (2.0f * b));

    CMeshArrays a(2 * n + 2, 2 * n);
    for (int i = 0; i <= n; ++i) {
        const float phi = static_cast<float>(i) * sweep / static_cast<float>(n) + a0;
        const float c = std::cos(phi), s = std::sin(phi);
        const float si = static_cast<float>(i) / static_cast<float>(n);
        a.Set(2 * i, {r * c + cx, r * s + cy}, frame.MapFlipped(si, 0.0f));
        a.Set(2 * i + 1, {Ro * c + cx, Ro * s + cy}, frame.MapFlipped(si, 1.0f));
    }
    for (int j = 0; j < n; ++j) a.StripSegment(j);
    a.MoveInto(*this);
    return 1;
}
