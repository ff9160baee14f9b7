/*
 * Builds the rest shape once and then only moves vertices. Build lays out the polar grid,
 * ClipTriangle cuts it to the rectangle and Compact drops unused vertices, renumbers the triangles
 * and records rest positions and radius factors. ApplyTwirl derives every position from those
 * records, so it can be called repeatedly with any x, but only after Build has filled them. Rest
 * positions are relative to the rectangle's centre, which is added last.
 */
#include "formfx/TwirlMesh.h"

#include "geometry/AffineMatrix.h"
#include "geometry/PointMath.h"
#include "geometry/PolygonNode.h"
#include "geometry/RectClipper.h"

#include <algorithm>
#include <cmath>

int CTwirlMesh::Build()
{
    m_indexMap.clear();
    m_radiusFactors.clear();
    m_rest.clear();
    m_tris.clear();
    m_grid.clear();
    // Everything is emptied before the test below, so an empty frame leaves an empty mesh rather
    // than the previous one.
    SetData(nullptr, 0, nullptr, 0);
    if (frame.IsEmpty()) return 1;
    const float W = frame.width, H = frame.height;
    // A 400 by 300 frame gives 40 sectors, 120 rings and a reach of 1000, which puts the rings
    // about 8.4 apart.
    const int S = std::max(static_cast<int>(std::max(W, H) * 0.1f), 5);
    const int N = 3 * S;
    const float D = 2.0f * FloatSqrt(W * W + H * H);
    m_sectors = S;
    m_rings = N;
    m_reach = D;

    std::vector<float> cosA(static_cast<size_t>(S)), sinA(static_cast<size_t>(S));
    for (int k = 0; k < S; ++k) {
        // Dividing by S - 1 puts the last sector on the same angle as the first, so the
        // wrap-around from S - 1 to 0 closes the circle with triangles of no area.
        const float a = static_cast<float>(k) * 6.283185f / static_cast<float>(S - 1);
        cosA[static_cast<size_t>(k)] = std::cos(a);
        sinA[static_cast<size_t>(k)] = std::sin(a);
    }
    m_grid.reserve(static_cast<size_t>(S) * static_cast<size_t>(N) * 2);
    for (int i = 0; i < N; ++i) {
        const float r = static_cast<float>(i) * D / static_cast<float>(N - 1);
        for (int k = 0; k < S; ++k) {
            const CFPoint p(cosA[static_cast<size_t>(k)] * r, sinA[static_cast<size_t>(k)] * r);
            // These texture coordinates are provisional; Compact computes the final ones for each
            // vertex it keeps.
            m_grid.push_back({p, {p.x / W + 0.5f, p.y / H - 0.5f}, -1});
        }
    }
    m_grid.push_back({{0.0f, 0.0f}, {0.5f, 0.5f}, -1});

    const float rect[4] = {-W / 2, W / 2, -H / 2, H / 2};
    for (int i = 0; i < N - 1; ++i)
        for (int k = 0; k < S; ++k) {
            const int k1 = (k + 1) % S;
            const int A = S * i + k, B = S * (i + 1) + k, C = S * (i + 1) + k1, E = S * i + k1;
            ClipTriangle(A, B, C, rect);
            ClipTriangle(C, E, A, rect);
        }
    // Ring 0 lies on the centre: these have no area and only keep the centre in the mesh.
    for (int k = 0; k < S; ++k)
        m_tris.insert(m_tris.end(), {static_cast<uint32_t>(S * N), static_cast<uint32_t>(k), static_cast<uint32_t>((k + 1) % S)});
    // Must come last: the triangles index m_grid until here, and Compact empties both.
    Compact();
    return 1;
}

// Keeps a triangle that lies strictly inside, with its shared vertices. Others, including those
// that touch an edge, go through the clipper, and each resulting triangle gets three new vertices
// of its own.
void CTwirlMesh::ClipTriangle(int a, int b, int c, const float rect[4])
{
    const float hw = frame.width / 2, hh = frame.height / 2;
    auto inside = [&](int v) {
        const CFPoint& p = m_grid[static_cast<size_t>(v)].position;
        return -hw < p.x && p.x < hw && -hh < p.y && p.y < hh;
    };
    if (inside(a) && inside(b) && inside(c)) {
        m_tris.insert(m_tris.end(), {static_cast<uint32_t>(a), static_cast<uint32_t>(b), static_cast<uint32_t>(c)});
        return;
    }
    CPolygonNodeList pieces;
    // Copies: appending below may move the array.
    const CMeshVertex2D va = m_grid[static_cast<size_t>(a)], vb = m_grid[static_cast<size_t>(b)],
                        vc = m_grid[static_cast<size_t>(c)];
    ClipTriangleToRect(va, vc, vb, rect, pieces);
    for (const auto& piece : pieces) {
        if (piece->GetCount() != 3) continue;
        for (const CFPoint& p : piece->points) {
            m_tris.push_back(static_cast<uint32_t>(m_grid.size()));
            m_grid.push_back({p, {p.x / frame.width + 0.5f, 0.5f - p.y / frame.height}, -1});
        }
    }
}

// Old vertex numbers are mapped to new ones: if 0 and 2 are kept and 1 is not, the map reads 0,
// -1, 1.
void CTwirlMesh::Compact()
{
    // The small margin keeps clipped points that rounding has put just past an edge.
    const float hw = frame.width / 2 + 0.0001f, hh = frame.height / 2 + 0.0001f;
    const int count = static_cast<int>(m_grid.size());
    m_indexMap.assign(static_cast<size_t>(count), -1);
    auto kept = std::make_unique<CMeshVertex2D[]>(static_cast<size_t>(count));
    int n = 0;
    for (int k = 0; k < count; ++k) {
        const CFPoint& p = m_grid[static_cast<size_t>(k)].position;
        if (p.x < -hw || p.x > hw || p.y < -hh || p.y > hh) continue;
        m_indexMap[static_cast<size_t>(k)] = n;
        kept[static_cast<size_t>(n++)] = m_grid[static_cast<size_t>(k)];
    }
    // Every triangle left lies inside, so no index maps to -1.
    auto triangles = std::make_unique<uint32_t[]>(m_tris.size());
    for (size_t k = 0; k < m_tris.size(); ++k) triangles[k] = static_cast<uint32_t>(m_indexMap[m_tris[k]]);
    const int triangleCount = static_cast<int>(m_tris.size() / 3);
    m_tris = {};
    m_grid = {};

    const float W = frame.width, H = frame.height;
    m_rest.resize(static_cast<size_t>(n));
    m_radiusFactors.resize(static_cast<size_t>(n));
    m_largest = 0.0f;
    for (int k = 0; k < n; ++k) {
        CMeshVertex2D& v = kept[static_cast<size_t>(k)];
        CFPoint& p = v.position;
        // Points within 0.1 of an edge are snapped onto it, before the texture coordinates and
        // rest position are taken, so that the picture's border meets the rectangle exactly.
        if (std::fabs(p.x - W / 2) < 0.1f) p.x = W / 2;
        else if (std::fabs(p.x + W / 2) < 0.1f) p.x = -W / 2;
        if (std::fabs(p.y - H / 2) < 0.1f) p.y = H / 2;
        else if (std::fabs(p.y + H / 2) < 0.1f) p.y = -H / 2;
        v.uv = frame.MapDirect((W / 2 + p.x) / W, (H / 2 + p.y) / H);
        m_rest[static_cast<size_t>(k)] = p;
        const float d = std::sqrt(p.x * p.x + p.y * p.y);
        m_radiusFactors[static_cast<size_t>(k)] = d;
        m_largest = std::max(m_largest, d);
    }
    // Needs the largest distance, hence a second pass. With 250 as the largest, a vertex 125 from
    // the centre gets 1.5.
    for (float& d : m_radiusFactors) d = (m_largest > 0.0f ? d / m_largest : 0.0f) + 1.0f;
    SetData(std::move(kept), n, std::move(triangles), triangleCount);
    ApplyTwirl(0.0f);
}

// Both curves run over ln 21. At 0 they give no turn and full size, at 1 they give 1440 degrees
// and size 0. At 0.5 the turn is about 306 degrees and the size about 0.21: the shrinking leads
// and the turning catches up late.
void CTwirlMesh::TwirlOf(float x, float& turn, float& shrink)
{
    const double l105 = std::log(static_cast<double>(1.05f)), l005 = std::log(static_cast<double>(0.05f));
    const double span = l105 - l005;
    turn = static_cast<float>((l105 - std::log(static_cast<double>(1.05f - x))) / span * 1440.0);
    shrink = static_cast<float>(1.0 - (std::log(static_cast<double>(x + 0.05f)) - l005) / span);
}

void CTwirlMesh::ApplyTwirl(float x)
{
    const CFPoint centre(frame.centreX, frame.centreY);
    const int n = static_cast<int>(m_rest.size());
    // Written as a negation so that NaN also takes the rest position.
    if (!(x >= 0.001f)) {
        for (int k = 0; k < n; ++k) m_vertices[static_cast<size_t>(k)].position = m_rest[static_cast<size_t>(k)] + centre;
        return;
    }
    // Past 1 the logarithms leave their domain; the slider ends there.
    float turn = 0.0f, shrink = 0.0f;
    TwirlOf(std::min(x, 1.0f), turn, shrink);
    CAffineMatrix scale;
    scale.SetScale(CFPoint(shrink, shrink));
    for (int k = 0; k < n; ++k) {
        CAffineMatrix q;
        q.SetRotate(turn / m_radiusFactors[static_cast<size_t>(k)]);
        // A uniform scale and a rotation about the same origin commute, so their order does not
        // matter.
        q.Multiply(scale);
        m_vertices[static_cast<size_t>(k)].position = q.MapPointValue(m_rest[static_cast<size_t>(k)]) + centre;
    }
}
