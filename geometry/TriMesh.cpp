/*
 * Holds the edges, diagonals and triangles of one mesh cell and improves them by flipping
 * diagonals. Triangles name their sides by kind and index, while diagonals point back to their two
 * triangles, so a flip has to change both together. The caller adds the parts, links them and sets
 * the vertices before ImproveAndWrite; without vertices nothing is flipped.
 */
#include "geometry/TriMesh.h"

#include "geometry/MeshVertex2D.h"
#include "geometry/DiagonalFlip.h"
#include "geometry/PointMath.h"
#include "geometry/GeometryRoutines.h"

#include <algorithm>

CTriMesh::CTriMesh() = default;
CTriMesh::~CTriMesh() = default;

// The index returned stays good for the life of the mesh, as nothing is ever removed from the
// list.
int32_t CTriMesh::AddEdge(const Edge& edge)
{
    m_edges.push_back(edge);
    return static_cast<int32_t>(m_edges.size() - 1);
}

int32_t CTriMesh::AddNode(const CMeshDiagonal& diagonal)
{
    m_diagonals.push_back(std::make_unique<CMeshDiagonal>(diagonal));
    return static_cast<int32_t>(m_diagonals.size() - 1);
}

CMeshTriangle* CTriMesh::AddFace(const CMeshTriangle& face)
{
    // Grow in steps of an eighth, at least 4 and at most 1024 faces.
    if (m_faces.size() == m_faces.capacity())
        m_faces.reserve(m_faces.size() + std::clamp<size_t>(m_faces.size() / 8, 4, 1024));
    // Each triangle is allocated on its own, so the pointers held by callers and diagonals survive
    // when the list grows.
    m_faces.push_back(std::make_unique<CMeshTriangle>(face));
    return m_faces.back().get();
}

void CTriMesh::SideEnds(int8_t kind, int32_t index, int32_t& a, int32_t& b) const
{
    if (kind == kSideBoundary) {
        a = m_edges[static_cast<size_t>(index)].start;
        b = m_edges[static_cast<size_t>(index)].end;
    } else {
        a = m_diagonals[static_cast<size_t>(index)]->start;
        b = m_diagonals[static_cast<size_t>(index)]->end;
    }
}

int32_t CTriMesh::CommonVertex(const CMeshTriangle& face, int slotA, int slotB) const
{
    return CommonSideVertex(face, slotA, slotB, [this](int8_t kind, int32_t index, int32_t& a, int32_t& b) {
        SideEnds(kind, index, a, b);
    });
}

int32_t CTriMesh::OppositeCorner(const CMeshTriangle& face, int32_t diagonal) const
{
    // The corner facing a side is where the other two sides meet. A negative slot is passed on as
    // -1.
    const int next = face.NextCorner(diagonal);
    if (next < 0)
        return -1;
    return CommonVertex(face, next, (next + 1) % 3);
}

void CTriMesh::QuadAroundEdge(int32_t diagonal, int32_t quad[4]) const
{
    // A diagonal with a triangle on one side only gets -1 for the missing corner, which
    // FlipIfShorter checks.
    const CMeshDiagonal& d = *m_diagonals[static_cast<size_t>(diagonal)];
    quad[0] = d.start;
    quad[1] = d.first ? OppositeCorner(*d.first, diagonal) : -1;
    quad[2] = d.end;
    quad[3] = d.second ? OppositeCorner(*d.second, diagonal) : -1;
}

float CTriMesh::Distance(int32_t a, int32_t b) const
{
    return FPointDistance(m_vertices[a].position, m_vertices[b].position);
}

bool CTriMesh::FlipIfShorter(int32_t diagonal)
{
    CMeshDiagonal& d = *m_diagonals[static_cast<size_t>(diagonal)];
    CMeshTriangle* t1 = d.first;
    CMeshTriangle* t2 = d.second;
    if (!t1 || !t2 || !m_vertices)
        return false;
    int32_t q[4];
    QuadAroundEdge(diagonal, q);
    if (q[1] < 0 || q[3] < 0)
        return false;
    // Each corner is tested against the triangle of the other three. If one lies inside, the
    // quadrilateral is not convex and its other diagonal would run outside it.
    for (int k = 0; k < 4; ++k)
        if (IsPointInTriangle(m_vertices[q[k]].position, m_vertices[q[(k + 1) % 4]].position,
                              m_vertices[q[(k + 2) % 4]].position, m_vertices[q[(k + 3) % 4]].position))
            return false;
    const int32_t c = q[1];
    const int32_t a = q[3];
    // Equal lengths do not flip, so the two diagonals of a square cannot take turns for ever; a
    // length that is not a number does not flip either.
    if (!(Distance(c, a) < Distance(d.start, d.end)))
        return false;

    // The new ends are stored first, so SideEnds already gives them if the exchange below asks for
    // this diagonal.
    d.start = c;
    d.end = a;
    ExchangeFlipSides(*t1, *t2, diagonal, m_diagonals, [this](int8_t kind, int32_t index, int32_t& x, int32_t& y) {
        SideEnds(kind, index, x, y);
    });

    // The flip changed the quadrilaterals of the surrounding diagonals, so each is tried again.
    // The slots are read afresh each time, as a nested flip may have changed them.
    for (CMeshTriangle* t : {t1, t2})
        for (int slot = 0; slot < 3; ++slot)
            if (t->kind[slot] == kSideDiagonal && t->edge[slot] != diagonal)
                FlipIfShorter(t->edge[slot]);
    return true;
}

int CTriMesh::EmitTriangles(uint32_t* out) const
{
    // The caller's buffer needs room for three indices per triangle, 3 x GetFaceCount() in all.
    for (const auto& face : m_faces) {
        *out++ = static_cast<uint32_t>(CommonVertex(*face, 0, 1));
        *out++ = static_cast<uint32_t>(CommonVertex(*face, 1, 2));
        *out++ = static_cast<uint32_t>(CommonVertex(*face, 2, 0));
    }
    return static_cast<int>(m_faces.size());
}

int CTriMesh::ImproveAndWrite(uint32_t* out)
{
    // One pass is enough to start with, since a flip goes back to earlier diagonals through the
    // recursion.
    for (int32_t i = 0; i < static_cast<int32_t>(m_diagonals.size()); ++i)
        FlipIfShorter(i);
    return EmitTriangles(out);
}
