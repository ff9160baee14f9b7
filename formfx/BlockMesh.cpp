/*
 * Turns the rectangle into separate quads, row by row, and hands the arrays to SetData.
 * Neighbouring blocks share no vertices, because each one shrinks about its own centre and gaps
 * open between them. Texture coordinates are first laid out over 0..1 and stretched to the
 * requested range in a last pass.
 */
#include "formfx/BlockMesh.h"

#include <algorithm>

int CBlockMesh::Build()
{
    // Counts below 1 become 1, which keeps the divisions below defined.
    const int h = std::max(H, 1), v = std::max(V, 1);
    const int cells = h * v;
    auto vertices = std::make_unique<CMeshVertex2D[]>(static_cast<size_t>(4 * cells));
    auto triangles = std::make_unique<uint32_t[]>(static_cast<size_t>(6 * cells));
    const float cw = width / static_cast<float>(h), ch = height / static_cast<float>(v);
    const float du = 1.0f / static_cast<float>(h), dv = 1.0f / static_cast<float>(v);
    int k = 0;
    float tv = 0.0f;
    for (int r = 0; r < v; ++r, tv += dv) {
        float tu = 0.0f;
        for (int c = 0; c < h; ++c, tu += du, ++k) {
            const float x = static_cast<float>(c) * width / static_cast<float>(h) - width / 2.0f + centreX;
            const float y = static_cast<float>(r) * height / static_cast<float>(v) - height / 2.0f + centreY;
            CMeshVertex2D* q = &vertices[static_cast<size_t>(4 * k)];
            q[0] = {CFPoint(x, y), CFPoint(tu, tv), -1};
            q[1] = {CFPoint(x + cw, y), CFPoint(tu + du, tv), -1};
            q[2] = {CFPoint(x + cw, y + ch), CFPoint(tu + du, tv + dv), -1};
            q[3] = {CFPoint(x, y + ch), CFPoint(tu, tv + dv), -1};
            const CFPoint m = (q[0].position + q[1].position + q[2].position + q[3].position) / 4.0f;
            // Only positions shrink; uv stays whole. With width 100, H 4, centreX 0 and scale 0.5,
            // the first block's x range -50..-25 becomes -43.75..-31.25.
            for (int i = 0; i < 4; ++i) q[i].position = m + (q[i].position - m) * scale;
            uint32_t* t = &triangles[static_cast<size_t>(6 * k)];
            const uint32_t b = static_cast<uint32_t>(4 * k);
            t[0] = b;
            t[1] = b + 1;
            t[2] = b + 2;
            t[3] = b + 2;
            t[4] = b + 3;
            t[5] = b;
        }
    }
    for (int i = 0; i < 4 * cells; ++i) {
        CFPoint& uv = vertices[static_cast<size_t>(i)].uv;
        uv = CFPoint(uMin + (uMax - uMin) * uv.x, vMin + (vMax - vMin) * uv.y);
    }
    SetData(std::move(vertices), 4 * cells, std::move(triangles), 2 * cells);
    return 1;
}
