#pragma once

// The Bezier patch mesh of the grid form effects. The lattice is read as the control net of a
// clamped uniform bicubic B-spline surface, converted into bicubic Bezier patches, and every
// patch is halved until it is flat within the flatness the project's quality sets. Cells are
// bounded by edges that are split in halves where the surface needs more detail, and a side
// shared with a finer neighbour carries the neighbour's split points: every leaf is triangulated
// through all of them, so that no crack opens along the side.

#include "geometry/Mesh2D.h"

#include <cstdint>
#include <vector>

class CTriMesh;

class CPatchMesh : public CMesh2D {
public:
    // One edge of the lattice. A split edge keeps its direction: its first half runs from its
    // first vertex to the middle vertex, its second half from there to its second vertex.
    struct EdgeNode {
        int32_t first = -1;
        int32_t second = -1;
        int32_t firstHalf = -1;
        int32_t secondHalf = -1;
    };
    // A cell by its four sides: top (TL to TR), left (TL to BL), bottom (BL to BR) and right
    // (TR to BR).
    struct Cell {
        int32_t top = -1;
        int32_t left = -1;
        int32_t bottom = -1;
        int32_t right = -1;
    };

    // One corner of a patch: its position, and the second differences of the Bezier net there
    // along u (Su), along v (Sv), and along v of the Su values (Suv), each times three.
    struct Corner {
        CFPoint P, Su, Sv, Suv;
    };
    struct Patch {
        Cell edges;
        Corner TL, TR, BL, BR;
    };

    CPatchMesh();
    ~CPatchMesh() override;

    // The inputs: the lattice (copied), knots along u and v (max(H, 4) + 4 and max(V, 4) + 4
    // values each, or none for the default clamped uniform knots) and the texture range.
    void SetLattice(const CFPoint* points, int32_t H, int32_t V);
    void SetKnots(const std::vector<float>& uKnots, const std::vector<float>& vKnots);
    void SetTextureRange(float uMin, float uMax, float vMin, float vMax);
    // Clear: corner texture coordinates start at 0 instead of uMin and vMin.
    void SetRangeOffset(int32_t offset) { m_rangeOffset = offset; }
    // Set: leaves whose sides were split by a neighbour are triangulated as a polygon.
    void SetPolygonTriangulation(int32_t on) { m_polygonTriangulation = on; }

    // Converts the lattice into patches, subdivides them and triangulates the leaves; 1.
    int Build() override;
    virtual void SplitAcrossU(const Patch& patch, int depth);
    virtual void SplitAcrossV(const Patch& patch, int depth);
    // Records the patch as a leaf when it is flat enough, else halves it.
    virtual void SubdividePatch(const Patch& patch, int depth = 0);

    // The Bezier net of the lattice: (3H - 8) x (3V - 8) points row-major (4 x 4 for lattices
    // of 2 x 2 and 3 x 3, raised to cubic degree first).
    std::vector<CFPoint> BuildBezierNet(int& columns, int& rows) const;
    // A net of (3H - 2) x (3V - 2) Bezier points whose curves pass through the lattice: every
    // row interpolated by a natural spline, then every column of the result. For the grid point
    // editor; the mesh is not built.
    std::vector<CFPoint> InterpolateNet(int& columns, int& rows) const;

    const std::vector<Cell>& GetLeaves() const { return m_leaves; }
    int32_t GetH() const { return m_H; }
    int32_t GetV() const { return m_V; }

    int32_t AddEdge(int32_t firstVertex, int32_t secondVertex);
    // Splits an edge at a vertex: two new half edges; returns the index of the first half.
    int32_t SplitEdge(int32_t edge, int32_t middleVertex);
    const EdgeNode& GetEdge(int32_t edge) const { return m_edges[static_cast<size_t>(edge)]; }

    // Appends the inner vertices of a split edge from its first vertex to its second: for each
    // split, those of the first half, the middle vertex, then those of the second half.
    // Nothing for an edge that is not split.
    void CollectEdgeVertices(int32_t edge, std::vector<int32_t>& out) const;
    // The same vertices from the second vertex to the first.
    void CollectEdgeVerticesBackward(int32_t edge, std::vector<int32_t>& out) const;

    // The initial triangulation of a cell: fans on both sides of its diagonal P-Q (P = TL,
    // Q = BR) through the split points of the sides, before any flip.
    void BuildCellMesh(const Cell& cell, CTriMesh& mesh) const;
    // Triangulates the cell through every split point of its sides, improves the triangles by
    // flipping to shorter diagonals, and writes them as index triples at the cursor, which then
    // points past them: split points + 2 triangles.
    void TriangulateCell(const Cell& cell, uint32_t*& cursor);

    // Adopts a triangle array of the given size, so that cells can be written into it.
    void SetTriangleArray(std::unique_ptr<uint32_t[]> triangles, int triangleCount);
    uint32_t* GetTriangleArray() { return m_triangles.get(); }

protected:
    // Releases the arrays and records of an earlier build.
    void ResetBuild();
    // A vertex at the position with the texture coordinate and tag -1; the array grows
    // geometrically, so that large meshes do not copy it over and over.
    int32_t NewVertex(const CFPoint& position, const CFPoint& uv);
    // The middle vertex of an edge: the one a neighbour made when it split the edge first, else
    // a new vertex at `middle` with the mean of the ends' texture coordinates.
    int32_t SplitEdgeAt(int32_t edge, const CFPoint& middle);
    // The same with the new vertex's texture coordinate given.
    int32_t SplitEdgeAtVertex(int32_t edge, const CFPoint& middle, const CFPoint& uv);
    // The split points of every leaf's sides are known only when all patches are subdivided:
    // sizes the triangle array and triangulates every leaf into it.
    void TriangulateLeaves();
    // The fans of one leaf on either side of a diagonal (see the .cpp).
    void TriangulateLeaf(const Cell& leaf, uint32_t*& cursor);
    int SplitPointCount(int32_t edge) const;

    std::vector<EdgeNode> m_edges;
    std::vector<Cell> m_leaves;
    std::vector<CFPoint> m_points;
    int32_t m_H = 0;
    int32_t m_V = 0;
    std::vector<float> m_uKnots;
    std::vector<float> m_vKnots;
    float m_uMin = 0.0f, m_uMax = 1.0f, m_vMin = 0.0f, m_vMax = 1.0f;
    int32_t m_rangeOffset = 1;
    int32_t m_polygonTriangulation = 0;
};

// The corner records of a 4 x 4 Bezier net window (stride between rows) whose top-left point
// is `net`.
void MakePatchCorners(const CFPoint* net, int stride, CPatchMesh::Patch& patch);
