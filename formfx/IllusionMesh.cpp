#include "formfx/IllusionMesh.h"

#include "formfx/MeshArrays.h"

#include <cmath>

int CIllusionMesh::BuildTail(float copies, const CFPoint& direction)
{
    const CEffectMeshFrame frame = CEffectMeshFrame::Of(rect, uMin, uMax, vMin, vMax);
    if (frame.IsEmpty()) {
        m_copies = 0;
        SetData(nullptr, 0, nullptr, 0);
        return 1;
    }
    // The tail points away from the motion; a zero tangent has no direction to point away from.
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    int n = 1;
    float dx = 0.0f, dy = 0.0f;
    if (length > 0.0f && std::isfinite(length)) {
        dx = -direction.x / length;
        dy = -direction.y / length;
        const float rounded = copies + 0.5f;
        // NaN and anything below one copy give the object alone; a damaged Length is capped.
        n = rounded >= static_cast<float>(kMaxCopies) ? kMaxCopies : (rounded >= 1.0f ? static_cast<int>(rounded) : 1);
    }
    m_copies = n;
    const float l = static_cast<float>(rect.left), t = static_cast<float>(rect.top);
    const float r = static_cast<float>(rect.right), b = static_cast<float>(rect.bottom);
    const struct {
        float x, y, s, t;
    } corners[4] = {{l, t, 0.0f, 1.0f}, {l, b, 0.0f, 0.0f}, {r, b, 1.0f, 0.0f}, {r, t, 1.0f, 1.0f}};
    CMeshArrays a(4 * n, 2 * n);
    for (int m = 0; m < n; ++m) {
        const float k = static_cast<float>(n - 1 - m);
        for (int c = 0; c < 4; ++c)
            a.Set(4 * m + c, {corners[c].x + k * dx, corners[c].y + k * dy}, frame.MapFlipped(corners[c].s, corners[c].t));
        a.Quad(m);
    }
    a.MoveInto(*this);
    return 1;
}
