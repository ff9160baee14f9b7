/*
 * Builds a flat grid and distorts the picture by shifting texture coordinates while the vertices
 * stay where they are. Build leaves the coordinates in 0..1, a deformer changes the inner ones
 * through ForInner, and MapToRange then takes all of them into the frame's texture range. Make
 * runs these steps in order.
 */
#include "formfx/LensGridMesh.h"

#include "formfx/MeshArrays.h"

#include <cmath>

int CLensGridMesh::Build()
{
    if (frame.IsEmpty()) {
        SetData(nullptr, 0, nullptr, 0);
        return 1;
    }
    const int C = columns, R = rows;
    const float dx = frame.width / static_cast<float>(C - 1), dy = frame.height / static_cast<float>(R - 1);
    const float ds = 1.0f / static_cast<float>(C - 1), dt = 1.0f / static_cast<float>(R - 1);
    // Two triangles per cell: 44 x 44 points give 1936 vertices and 3698 triangles.
    CMeshArrays a(C * R, (2 * C - 2) * (R - 1));
    float y = -frame.height * 0.5f;
    for (int i = 0; i < R; ++i, y += dy) {
        float x = -frame.width * 0.5f;
        for (int j = 0; j < C; ++j, x += dx)
            a.Set(j + i * C, {frame.centreX + x, frame.centreY + y}, {static_cast<float>(j) * ds, static_cast<float>(i) * dt});
    }
    int k = 0;
    for (int i = 0; i < R - 1; ++i)
        for (int j = 0; j < C - 1; ++j) {
            // p is the cell's top left vertex and q the one below it; the first cell gives (0, 44,
            // 45) and (0, 45, 1).
            const uint32_t p = static_cast<uint32_t>(i * C + j), q = static_cast<uint32_t>((i + 1) * C + j);
            a.Triangle(k++, p, q, q + 1);
            a.Triangle(k++, p, q + 1, p + 1);
        }
    a.MoveInto(*this);
    return 1;
}

// The deformers divide by r. With 44 points a side the middle falls between grid points, so r is
// not zero; odd counts both ways would put a point there.
template <class Change>
void CLensGridMesh::ForInner(Change change)
{
    if (GetVertexCount() != columns * rows) return;
    for (int i = 1; i < rows - 1; ++i)
        for (int j = 1; j < columns - 1; ++j) {
            const float ex = static_cast<float>(j) / static_cast<float>(columns - 1) - 0.5f;
            const float ey = static_cast<float>(i) / static_cast<float>(rows - 1) - 0.5f;
            const float r = std::sqrt(ex * ex + ey * ey);
            CFPoint& st = m_vertices[static_cast<size_t>(i * columns + j)].uv;
            change(st.x, st.y, ex, ey, r);
        }
}

void CLensGridMesh::SphereLens(float x)
{
    const float b = x * 0.5f;
    ForInner([b](float& s, float& t, float ex, float ey, float r) {
        const float h = std::sqrt(1.0f - ex * ex - ey * ey);
        // acos(h) equals asin(r), scaled by 2 / pi: r = 0.5 samples at 0.333, nearer the middle,
        // which magnifies.
        const float l = std::acos(h) * 0.6366198f;
        const float ls = l * ex / r + 0.5f, lt = l * ey / r + 0.5f;
        if (r < b) {
            s = ls;
            t = lt;
        } else if (r < 1.2f * b) {
            // w runs from 0 at b to 1 at 1.2 b, easing back to the plain coordinates. With x = 0
            // neither branch is taken, so b is not a zero divisor.
            const float w = (r - b) / (0.2f * b);
            s = (1.0f - w) * ls + w * s;
            t = (1.0f - w) * lt + w * t;
        }
    });
    MapToRange();
}

void CLensGridMesh::PushRadial(float x)
{
    auto clamp = [](float v) { return v > 1.0f ? 1.0f : (v >= 0.0f ? v : 0.0f); };
    ForInner([x, &clamp](float& s, float& t, float ex, float ey, float r) {
        // ex / r and ey / r form a unit direction, so the shift is x / 4 at any distance: with x =
        // 0.4, s = 0.9 level with the middle becomes 0.8.
        s = clamp(s - ex * x / r * 0.25f);
        t = clamp(t - ey * x / r * 0.25f);
    });
    MapToRange();
}

// Must run once per Build, since a second pass would map coordinates already in the range. Both
// deformers end with it, so Make calls it itself only for none.
void CLensGridMesh::MapToRange()
{
    for (int k = 0; k < m_vertexCount; ++k) {
        CFPoint& st = m_vertices[static_cast<size_t>(k)].uv;
        st = frame.MapDirect(st.x, st.y);
    }
}

std::unique_ptr<CLensGridMesh> CLensGridMesh::Make(const CEffectMeshFrame& frame, Deform deform, float x)
{
    auto mesh = std::make_unique<CLensGridMesh>();
    mesh->frame = frame;
    mesh->Build();
    switch (deform) {
    case Deform::sphereLens: mesh->SphereLens(x); break;
    case Deform::pushRadial: mesh->PushRadial(x); break;
    case Deform::none: mesh->MapToRange(); break;
    }
    return mesh;
}
