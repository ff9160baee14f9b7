/*
 * Builds the textured quad of a brush stamp and shifts it from dab to dab. Build must run before
 * MoveTo, which starts from the corners Build stored.
 */
#include "paint/BrushMesh.h"

void CBrushMesh::SetTexRange(float uMin, float uMax, float vMin, float vMax)
{
    u0 = uMin;
    u1 = uMax;
    v0 = vMin;
    v1 = vMax;
}

int CBrushMesh::Build()
{
    m_brush.GetStampQuad(m_quad);
    const CFPoint uv[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
    auto vertices = std::make_unique<CMeshVertex2D[]>(4);
    for (int i = 0; i < 4; ++i) {
        vertices[i].position = m_quad[i];
        // With a v range of 0 to 0.5, corner 0 gets 0.5 and corner 3 gets 0.
        vertices[i].uv = CFPoint(u0 + (u1 - u0) * uv[i].x, v0 + (v1 - v0) * (1.0f - uv[i].y));
        vertices[i].tag = -1;
    }
    auto triangles = std::make_unique<uint32_t[]>(6);
    const uint32_t order[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < 6; ++i) triangles[i] = order[i];
    SetData(std::move(vertices), 4, std::move(triangles), 2);
    return 1;
}

void CBrushMesh::MoveTo(const CFPoint& p)
{
    CMeshVertex2D* v = GetVertices();
    // Offsets the stored corners, not the current positions, so repeated moves do not add up.
    for (int i = 0; i < GetVertexCount() && i < 4; ++i) v[i].position = m_quad[i] + p;
}
