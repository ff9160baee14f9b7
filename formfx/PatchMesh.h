#pragma once

// The Bezier patch mesh of the grid form effects. Its cells are bounded by edges that are
// split in halves where the surface needs more detail, so a cell side shared with a finer
// neighbour carries extra vertices. A cell with such split points is triangulated through all
// of them (TriangulateCell), so that no crack opens along the side.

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

    CPatchMesh();
    ~CPatchMesh() override;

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
    std::vector<EdgeNode> m_edges;
};
