#include "formfx/CircleFormMesh.h"

#include "formfx/MeshArrays.h"

#include <cmath>

namespace {
// More segments than any picture needs; a damaged amount cannot ask for more.
constexpr float kMaxSegments = 1 << 20;
}

int CCircleFormMesh::Build()
{
    if (frame.IsEmpty()) {
        SetData(nullptr, 0, nullptr, 0);
        return 1;
    }
    const float W = frame.width, H = frame.height, cx = frame.centreX, cy = frame.centreY;
    const float hH = H * 0.5f;
    // A wide picture makes a closed ring with the picture's height as its thickness; a narrower
    // one a sector of a disc of radius H.
    const float R = W / hH > 6.283185f ? hH + W * 0.15915495f : H;
    const float Rm = R - hH;
    const float b = std::acos(1.0f - 0.01f / R);
    const float aW = amount * W;
    const float theta = (W - aW) / Rm;
    const float steps = theta / (2.0f * b);
    const int n = steps >= 0.0f && steps < kMaxSegments ? static_cast<int>(steps) : 0;
    outerRadius = R;
    sweep = theta;
    segments = n;

    CMeshArrays a(2 * n + 6, 2 * n + 4);
    for (int i = 0; i <= n + 1; ++i) {
        const float phi = static_cast<float>(i) * theta / static_cast<float>(n + 1) + 1.5707963f;
        const float c = -std::cos(phi), s = std::sin(phi);
        const float sc = (Rm * (phi - 1.5707963f) + aW) / W;
        const float x0 = aW - W * 0.5f + cx, y0 = (H - R) - hH + cy;
        a.Set(2 * i, {(R - H) * c + x0, (R - H) * s + y0}, frame.MapDirect(sc, 0.0f));
        a.Set(2 * i + 1, {R * c + x0, R * s + y0}, frame.MapDirect(sc, 1.0f));
    }
    // The picture's left edge, where its flat part begins.
    a.Set(2 * n + 4, {cx - W * 0.5f, cy - hH}, frame.MapDirect(0.0f, 0.0f));
    a.Set(2 * n + 5, {cx - W * 0.5f, cy + hH}, frame.MapDirect(0.0f, 1.0f));
    for (int j = 0; j <= n; ++j) a.StripSegment(j);
    const uint32_t e = static_cast<uint32_t>(2 * n + 4);
    a.Triangle(2 * n + 2, e, e + 1, 0);
    a.Triangle(2 * n + 3, 0, 1, e + 1);
    a.MoveInto(*this);
    return 1;
}
