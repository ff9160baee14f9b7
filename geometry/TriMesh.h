#pragma once

// The small triangle mesh that triangulates one patch-mesh cell through all the split points
// of its sides: boundary edges, inner edges (diagonals) with the triangles on both sides, and
// the triangles themselves. After the cell is built, inner edges are flipped wherever the
// other diagonal of their quadrilateral is shorter, and the triangles are written out.

#include "geometry/MeshDiagonal.h"
#include "geometry/MeshTriangle.h"

#include <cstdint>
#include <memory>
#include <vector>

class CMeshVertex2D;

class CTriMesh {
public:
    struct Edge {
        int32_t start = -1;
        int32_t end = -1;
    };

    CTriMesh();
    ~CTriMesh();
    CTriMesh(const CTriMesh&) = delete;
    CTriMesh& operator=(const CTriMesh&) = delete;

    int32_t AddEdge(const Edge& edge);
    int32_t AddNode(const CMeshDiagonal& diagonal);
    // Appends the triangle; the mesh owns it. Returns it for the caller to link.
    CMeshTriangle* AddFace(const CMeshTriangle& face);
    void SetVertices(const CMeshVertex2D* vertices) { m_vertices = vertices; }

    CMeshDiagonal& Diagonal(int32_t index) { return *m_diagonals[static_cast<size_t>(index)]; }
    int GetDiagonalCount() const { return static_cast<int>(m_diagonals.size()); }
    int GetFaceCount() const { return static_cast<int>(m_faces.size()); }
    const CMeshTriangle& Face(int index) const { return *m_faces[static_cast<size_t>(index)]; }

    // The end points of a side: a boundary edge (kind 1) or a diagonal (kind 0).
    void SideEnds(int8_t kind, int32_t index, int32_t& a, int32_t& b) const;
    // The vertex shared by the sides in two slots of a triangle (-1 when none).
    int32_t CommonVertex(const CMeshTriangle& face, int slotA, int slotB) const;
    // The corner of the triangle that is not an end of the diagonal.
    int32_t OppositeCorner(const CMeshTriangle& face, int32_t diagonal) const;
    // The four corners around the quadrilateral of the diagonal's two triangles: its start,
    // the first triangle's far corner, its end, the second triangle's far corner.
    void QuadAroundEdge(int32_t diagonal, int32_t quad[4]) const;

    // Replaces the diagonal by the other diagonal of its quadrilateral when that one is strictly
    // shorter and the quadrilateral is convex, then re-examines the quadrilateral's sides.
    // Returns whether it flipped.
    bool FlipIfShorter(int32_t diagonal);
    // Writes three vertex indices per triangle (corners of slots 0/1, 1/2, 2/0) and returns the
    // number of triangles.
    int EmitTriangles(uint32_t* out) const;
    // One flip pass over every diagonal in order, then EmitTriangles.
    int ImproveAndWrite(uint32_t* out);

private:
    float Distance(int32_t a, int32_t b) const;

    std::vector<Edge> m_edges;
    std::vector<std::unique_ptr<CMeshDiagonal>> m_diagonals;
    std::vector<std::unique_ptr<CMeshTriangle>> m_faces;
    const CMeshVertex2D* m_vertices = nullptr;
};
