/*
 * Turns a rectangle and a texture range into a quad of four vertices and two triangles. The
 * setters only store values, so Build must run after them for a change to reach the vertices; Over
 * does all three steps in that order.
 */
#include "paint/RectMesh.h"

void CRectMesh::SetRect(float l, float t, float r, float b)
{
    left = l;
    top = t;
    right = r;
    bottom = b;
}

void CRectMesh::SetRanges(float uMin, float uMax, float vMin, float vMax)
{
    u0 = uMin;
    u1 = uMax;
    v0 = vMin;
    v1 = vMax;
}

int CRectMesh::Build()
{
    // Corner texture coordinates of the unit square, flipped in v so that the top shows v0.
    const struct {
        float x, y, u, v;
    } corners[4] = {{left, top, 0.0f, 1.0f}, {left, bottom, 0.0f, 0.0f}, {right, bottom, 1.0f, 0.0f}, {right, top, 1.0f, 1.0f}};
    auto vertices = std::make_unique<CMeshVertex2D[]>(4);
    for (int i = 0; i < 4; ++i) {
        vertices[i].position = CFPoint(corners[i].x, corners[i].y);
        // The second flip cancels the one in the table: a top corner has v = 1, giving v0 + (v1 -
        // v0) * 0 = v0.
        vertices[i].uv = CFPoint(u0 + (u1 - u0) * corners[i].u, v0 + (v1 - v0) * (1.0f - corners[i].v));
        vertices[i].tag = -1;
    }
    auto triangles = std::make_unique<uint32_t[]>(6);
    // Both triangles share the diagonal from corner 0 to corner 2 and run in the same winding
    // direction.
    const uint32_t order[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < 6; ++i) triangles[i] = order[i];
    SetData(std::move(vertices), 4, std::move(triangles), 2);
    return 1;
}

std::unique_ptr<CRectMesh> CRectMesh::Over(const RECT& rect, float uMin, float uMax, float vMin, float vMax)
{
    auto mesh = std::make_unique<CRectMesh>();
    mesh->SetRect(static_cast<float>(rect.left), static_cast<float>(rect.top), static_cast<float>(rect.right),
                  static_cast<float>(rect.bottom));
    mesh->SetRanges(uMin, uMax, vMin, vMax);
    mesh->Build();
    return mesh;
}
