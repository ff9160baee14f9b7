/*
 * Turns a polar grid of ripples into a mesh that covers just the object's rectangle, then waves it
 * anew frame by frame. Build lays out the rings, cuts their faces at the rectangle, drops the far
 * vertices and keeps the result in m_base; it has to run again when the rectangle changes size.
 * Deform takes only x and y from m_base and writes height, normal and canvas place into
 * m_vertices, so frames do not add up and the faces stay as built.
 */
#include "fx3d/CircleWaveMesh.h"

#include "geometry/PolygonNode.h"
#include "geometry/RectClipper.h"

#include <cmath>

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr int kSamples = 60;
} // namespace

CCircleWaveMesh::CCircleWaveMesh()
{
    m_wave.strength = 3.0f;
    m_wave.frequency = 6.0f;
    m_wave.velocity = 3.0f;
    m_wave.progress = 0.0f;
    m_eyeDepth = 100.0f;
}

void CCircleWaveMesh::SetGrid(int, int)
{
    m_angular = kSamples;
    m_radial = kSamples;
}

// Maps a point of the flat rectangle into the texture range in use: x = -W/2 gives m_uMin and x =
// W/2 gives m_uMax, while v runs against y, so the top edge y = H/2 gives m_vMin. It divides by
// both sides, which is why Build leaves before the first call when one of them is not positive.
void CCircleWaveMesh::TexCoords(CVertex3D& v) const
{
    const float x = v.position.x, y = v.position.y;
    v.uv = CFPoint((x / m_worldWidth + 0.5f) * (m_uMax - m_uMin) + m_uMin, (0.5f - y / m_worldHeight) * (m_vMax - m_vMin) + m_vMin);
}

// Height and normal come from the wave formula at (x, y), not from blending the corners of the cut
// triangle. Going outwards the height falls by q = kb * S * sin(r * kb) per unit, so the normal
// leans outwards by q. At r = 0 there is no direction to lean in and the division by r must not
// run.
CVertex3D CCircleWaveMesh::SurfacePoint(float x, float y, float kb) const
{
    const float S = m_wave.strength;
    CVertex3D v;
    const float r = std::sqrt(x * x + y * y);
    v.position.Set(x, y, S * std::cos(r * kb) - m_eyeDepth);
    const float q = kb * S * std::sin(r * kb);
    if (r > 0.0f) v.normal.Set(q * x / r, q * y / r, 1.0f);
    else v.normal.Set(0.0f, 0.0f, 1.0f);
    v.normal.Normalize();
    TexCoords(v);
    return v;
}

int CCircleWaveMesh::Build()
{
    Clear();
    m_remap.clear();
    m_base.clear();
    m_flatCount = 0;
    SetGrid(0, 0);
    const float W = m_worldWidth, H = m_worldHeight;
    // Written as a negation so that NaN is turned away too. m_base is already empty here, so a
    // later Deform has nothing to move.
    if (!(W > 0.0f) || !(H > 0.0f)) return 1;
    const int A = m_angular, R = m_radial;
    const float D = std::sqrt(W * W + H * H);
    const float S = m_wave.strength, F = m_wave.frequency, P = m_wave.progress, V = m_wave.velocity;
    const float kb = F * 4.0f * kPi / (2.0f * D);

    m_faces.reserve(static_cast<size_t>(GetFaceCapacity()));
    for (int j = 0; j < R; ++j) {
        // Ring 0 would have radius 0 and fall on the centre vertex, so it takes half a step
        // instead. With W = 300 and H = 400, D is 500 and the rings lie at 8.5, 16.9, 33.9 and so
        // on up to 1000, while the rectangle's corners are 250 from the centre.
        const float r = j == 0 ? 2.0f * D * 0.5f / static_cast<float>(R - 1) : static_cast<float>(j) * 2.0f * D / static_cast<float>(R - 1);
        const float slope = std::sin((P * V + r) * kb) * S * kb;
        const float length = std::sqrt(slope * slope + 1.0f);
        const float px = slope / length, py = 1.0f / length;
        for (int i = 0; i < A; ++i) {
            // Dividing by A - 1 puts the last sample at the full turn, on top of sample 0, so the
            // quad that wraps round between these two has no width.
            const float angle = static_cast<float>(i) * 2.0f * kPi / static_cast<float>(A - 1);
            const float c = std::cos(angle), s = std::sin(angle);
            CVertex3D v;
            v.position.Set(r * c, r * s, S * std::cos((P * V + r) * kb) - m_eyeDepth);
            v.normal.Set(px * c, px * s, py);
            v.normal.Normalize();
            TexCoords(v);
            Append(v);
        }
    }
    // The centre goes in right after the rings, which gives it index R * A = 3600. The fan below
    // relies on that, so it must be appended before clipping adds corners.
    CVertex3D centre;
    centre.position.Set(0.0f, 0.0f, -m_eyeDepth);
    centre.normal.Set(0.0f, 0.0f, 1.0f);
    TexCoords(centre);
    Append(centre);

    const float left = -W / 2 - 0.01f, right = W / 2 + 0.01f, bottom = -H / 2 - 0.01f, top = H / 2 + 0.01f;
    const float rect[4] = {left, right, bottom, top};
    const auto strictlyInside = [&](int index) {
        const CVector3f& p = m_vertices[static_cast<size_t>(index)].position;
        return p.x > left && p.x < right && p.y > bottom && p.y < top;
    };
    const auto clip = [&](int a, int b, int c) {
        // Triangles wholly inside keep the grid's own vertices; only those that touch or cross the
        // border go on to the tests below.
        if (strictlyInside(a) && strictlyInside(b) && strictlyInside(c)) {
            AddFace(a, b, c);
            return;
        }
        const CVertex3D pa = m_vertices[static_cast<size_t>(a)], pb = m_vertices[static_cast<size_t>(b)],
                        pc = m_vertices[static_cast<size_t>(c)];
        // All three beyond one side: nothing of it is inside.
        const auto allBeyond = [&](auto beyond) { return beyond(pa.position) && beyond(pb.position) && beyond(pc.position); };
        // This is only a quick test: a triangle lying off a corner of the rectangle, but not
        // wholly beyond one side, passes it and is left to the clipper.
        if (allBeyond([&](const CVector3f& p) { return p.x < left; }) || allBeyond([&](const CVector3f& p) { return p.x > right; }) ||
            allBeyond([&](const CVector3f& p) { return p.y < bottom; }) || allBeyond([&](const CVector3f& p) { return p.y > top; }))
            return;
        CPolygonNodeList pieces;
        ClipTriangleToRect3D(pa, pb, pc, rect, pieces);
        for (const auto& piece : pieces) {
            if (piece->GetCount() != 3) continue;
            int corner[3];
            for (int k = 0; k < 3; ++k) {
                const CFPoint& p = piece->points[static_cast<size_t>(k)];
                corner[k] = AddVertexNear(SurfacePoint(p.x, p.y, kb), 0, 0.001f);
            }
            AddFace(corner[0], corner[1], corner[2]);
        }
    };
    // The quad between rings j and j + 1 is split along the diagonal from (j, i) to (j + 1, n),
    // with both halves wound the same way.
    for (int j = 0; j + 1 < R; ++j)
        for (int i = 0; i < A; ++i) {
            const int n = (i + 1) % A;
            clip(j * A + i, (j + 1) * A + i, (j + 1) * A + n);
            clip((j + 1) * A + n, j * A + n, j * A + i);
        }
    for (int i = 0; i < A; ++i) AddFace(R * A, i, (i + 1) % A);

    // Only the vertices on or near the rectangle stay.
    m_flatCount = GetVertexCount();
    m_remap.assign(static_cast<size_t>(m_flatCount), -1);
    std::vector<CVertex3D> kept;
    // The margin of 1.001 is wider than the 0.01 used for clipping, so corners on the cut edge are
    // kept.
    const float keepX = W / 2 + 1.001f, keepY = H / 2 + 1.001f;
    for (int i = 0; i < m_flatCount; ++i) {
        const CVector3f& p = m_vertices[static_cast<size_t>(i)].position;
        if (p.x >= -keepX && p.x <= keepX && p.y >= -keepY && p.y <= keepY) {
            m_remap[static_cast<size_t>(i)] = static_cast<int>(kept.size());
            kept.push_back(m_vertices[static_cast<size_t>(i)]);
        }
    }
    m_vertices = std::move(kept);
    m_capacity = static_cast<int>(m_vertices.capacity());
    // A dropped corner takes the third corner's vertex when it is the first, else the first's;
    // a face whose substitute was dropped too is left out.
    std::vector<CMeshFace> faces;
    faces.reserve(m_faces.size());
    for (CMeshFace& face : m_faces) {
        int* idx = face.indices;
        // Remapped corners (5, -1, 9) become (5, 5, 9), a face without area. For (-1, -1, 9) the
        // second corner's substitute is the first, itself dropped, so the face goes.
        const int first = m_remap[static_cast<size_t>(idx[0])], third = m_remap[static_cast<size_t>(idx[2])];
        int mapped[3];
        bool whole = true;
        for (int k = 0; k < 3; ++k) {
            mapped[k] = m_remap[static_cast<size_t>(idx[k])];
            if (mapped[k] < 0) mapped[k] = k == 0 ? third : first;
            if (mapped[k] < 0) whole = false;
        }
        if (!whole) continue;
        for (int k = 0; k < 3; ++k) idx[k] = mapped[k];
        faces.push_back(std::move(face));
    }
    m_faces = std::move(faces);
    // Copied only after the far vertices are gone, because Deform pairs m_base with m_vertices
    // index by index.
    m_base = m_vertices;
    return 1;
}

int CCircleWaveMesh::Deform()
{
    const float W = m_worldWidth, H = m_worldHeight;
    const float D = std::sqrt(W * W + H * H);
    const float S = m_wave.strength, F = m_wave.frequency, P = m_wave.progress, V = m_wave.velocity;
    const float kd = D > 0.0f ? F * 4.0f * kPi / D : 0.0f;
    for (size_t i = 0; i < m_vertices.size() && i < m_base.size(); ++i) {
        CVertex3D& v = m_vertices[i];
        const float x = m_base[i].position.x, y = m_base[i].position.y;
        const float r = std::sqrt(x * x + y * y);
        const float angle = (P * V + r) * kd;
        v.position.Set(x, y, S * std::cos(angle) - m_eyeDepth);
        const float slope = S * kd * std::sin(angle);
        if (r > 0.0f) v.normal.Set(slope * x / r, slope * y / r, 1.0f);
        else v.normal.Set(0.0f, 0.0f, 1.0f);
        v.normal.Normalize();
        PlaceVertex(v.position);
    }
    return GetVertexCount();
}
