/*
 * Builds a curled sheet of triangles from a size, eye depth and texture range set beforehand.
 * Build turns the four corners, shifts them to start at height 0, cuts them with Band and fills
 * each piece with rows; Curl then bends the vertices by height alone, and the shift and turn are
 * undone. SetUpFrom and SetParams must come before Build, and PlaceCurl after it.
 */
#include "fx3d/PageCurlMesh.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kStep = 1.0f;

void Turn(CVector3f& v, float c, float s)
{
    const float x = v.x * c - v.y * s;
    const float y = v.x * s + v.y * c;
    v.x = x;
    v.y = y;
}

// The points of a convex polygon on the band's lower line and on its upper line, each left to
// right: the band's piece as q0, q1 (lower) and q2, q3 (upper).
bool Band(const std::vector<CVertex3D>& polygon, float lower, float upper, CPageCurlMesh::Piece& piece)
{
    std::vector<CVertex3D> low, high;
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        const CVertex3D& a = polygon[i];
        const CVertex3D& b = polygon[(i + 1) % n];
        for (const float y : {lower, upper}) {
            std::vector<CVertex3D>& side = y == lower ? low : high;
            // Exact comparison works because both lines are heights taken from these same corners.
            // A corner on the line is added on its own turn as a, so an edge that merely ends
            // there adds no second copy.
            if (a.position.y == y) side.push_back(a);
            else if ((a.position.y < y) != (b.position.y < y) && b.position.y != y) {
                CVertex3D cut;
                LerpVertex(a, b, cut, (y - a.position.y) / (b.position.y - a.position.y));
                cut.position.y = y;
                side.push_back(cut);
            }
        }
    }
    if (low.empty() || high.empty()) return false;
    const auto byX = [](const CVertex3D& p, const CVertex3D& q) { return p.position.x < q.position.x; };
    const auto ends = [&](std::vector<CVertex3D>& side, CVertex3D& left, CVertex3D& right) {
        std::sort(side.begin(), side.end(), byX);
        left = side.front();
        right = side.back();
    };
    ends(low, piece[0], piece[1]);
    ends(high, piece[2], piece[3]);
    return true;
}
} // namespace

CPageCurlMesh::CPageCurlMesh() { m_eyeDepth = 100.0f; }

void CPageCurlMesh::SetParams(float angle, float radius, float progress)
{
    m_angle = angle;
    m_radius = radius;
    m_progress = progress;
}

// Rounds to the nearest whole row: 10.4 gives 10, and 0.3 gives the least, 2.
int CPageCurlMesh::RowsFor(float height) { return std::max(2, static_cast<int>(height / kStep + 0.5f)); }

int CPageCurlMesh::Build()
{
    Clear();
    m_pieces.clear();
    const float W = m_worldWidth, H = m_worldHeight, D = m_eyeDepth;
    const float a = m_angle * kPi / 180.0f, c = std::cos(a), s = std::sin(a);
    const float corners[4][4] = {{-W / 2, -H / 2, 0.0f, 1.0f}, {W / 2, -H / 2, 1.0f, 1.0f}, {W / 2, H / 2, 1.0f, 0.0f}, {-W / 2, H / 2, 0.0f, 0.0f}};
    std::vector<CVertex3D> sheet;
    for (const auto& k : corners) {
        CVertex3D v;
        v.position.Set(k[0], k[1], -D);
        v.normal.Set(0.0f, 0.0f, -1.0f);
        v.uv = CFPoint(k[2], k[3]);
        Turn(v.position, c, s);
        sheet.push_back(v);
    }
    float yMin = sheet[0].position.y, yMax = yMin;
    for (const CVertex3D& v : sheet) {
        yMin = std::min(yMin, v.position.y);
        yMax = std::max(yMax, v.position.y);
    }
    for (CVertex3D& v : sheet) v.position.y -= yMin;
    const float span = yMax - yMin;
    // Written this way the test also catches NaN. The mesh stays empty and 1 is still returned, so
    // a caller can tell only by the vertex count.
    if (!(span > 0.0f) || !std::isfinite(span)) return 1;
    // The heights of the corners cut the sheet into at most three pieces.
    std::vector<float> heights;
    for (const CVertex3D& v : sheet) heights.push_back(v.position.y);
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
    for (size_t i = 0; i + 1 < heights.size(); ++i) {
        Piece piece;
        if (Band(sheet, heights[i], heights[i + 1], piece)) m_pieces.push_back(piece);
    }

    int vertices = 0, faces = 0;
    for (const Piece& p : m_pieces) {
        // A piece 10 units high has 10 rows, 22 vertices and 20 faces. The filling loop below must
        // use the same row count.
        const int n = RowsFor(p[2].position.y - p[0].position.y);
        vertices += 2 * n + 2;
        faces += 2 * n;
    }
    m_capacity = vertices;
    m_vertices.reserve(static_cast<size_t>(vertices));
    m_faces.reserve(static_cast<size_t>(faces));
    for (const Piece& p : m_pieces) {
        const int n = RowsFor(p[2].position.y - p[0].position.y);
        const int first = GetVertexCount();
        for (int k = 0; k <= n; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(n);
            CVertex3D left, right;
            LerpVertex(p[0], p[2], left, t);
            LerpVertex(p[1], p[3], right, t);
            Append(left);
            Append(right);
        }
        for (int k = 1; k <= n; ++k) {
            const int l0 = first + 2 * (k - 1), r0 = l0 + 1, l1 = first + 2 * k, r1 = l1 + 1;
            AddFace(r0, l0, l1);
            AddFace(r0, l1, r1);
        }
    }
    for (CVertex3D& v : m_vertices) v.uv = CFPoint(MapU(v.uv.x), MapV(v.uv.y));
    Curl(span);
    for (CVertex3D& v : m_vertices) {
        // Undone in reverse order: first the shift, then the turn. Normals were never shifted, so
        // they are only turned.
        v.position.y += yMin;
        Turn(v.position, c, -s);
        Turn(v.normal, c, -s);
    }
    return 1;
}

void CPageCurlMesh::Curl(float span)
{
    const float r = m_radius, p = m_progress, D = m_eyeDepth;
    // B is how far the sheet has been fed towards the fold at height span. With span 100, r 20 and
    // progress 0.5, B is 65.7 and A is 162.8. A vertex at height 20 has s = 85.7 and stays flat;
    // one at 60 has s = 125.7 and rises 14.4 on the roll; one at 100 has s = 165.7 and lies
    // flipped at height 31.4, raised by 40.
    const float B = (span + kPi * r / 2.0f) * p;
    const float A = span + kPi * r;
    // C keeps the sheet's lowest edge at height 0. Once B passes span, that edge is itself on the
    // roll, so its height there is taken off instead.
    const float C = span >= B ? B : span + r * std::sin((B - span) / r);
    for (CVertex3D& v : m_vertices) {
        const float s = B + v.position.y;
        if (s > A) {
            v.position.y = span - (s - A) - C;
            v.position.z = 2.0f * r - D;
            v.normal.Set(0.0f, 0.0f, 1.0f);
        } else if (s > span) {
            // At a = 0 depth and normal match the flat part and at a = pi the flipped part, so the
            // surface has no jump.
            const float a = (s - span) / r;
            v.position.y = span + r * std::sin(a) - C;
            v.position.z = r * (1.0f - std::cos(a)) - D;
            v.normal.Set(0.0f, -std::sin(a), -std::cos(a));
        } else {
            v.position.z = -D;
        }
    }
}

void CPageCurlMesh::PlaceCurl() { PlaceVertices(); }
