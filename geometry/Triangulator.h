#pragma once

// Constrained triangulation of outlines. Every input segment becomes an edge of the result, so
// open feature lines inside a closed outline stay edges of the mesh. An upward sweep attaches
// each vertex to a front of edges and cuts convex corners off it; a final pass flips inner
// edges while that raises the smallest angle of their two triangles.
//
// Outlines must run so that (B - S) x (C - S) is positive at a convex corner S between B and
// C: the sum of x(i) y(i+1) - x(i+1) y(i) over an outline is negative. Degenerate input gives
// fewer triangles, never an error: a vertex no front ever sees is left out. Feature lines may
// cross one another (a closed line's closing segment often cuts through a neighbour): an edge
// that crosses one of an earlier line, or an earlier one of its own line, is not an edge of the
// result, and its points are triangulated as free points, so the outline stays covered.

#include "geometry/FeatureLine.h"
#include "geometry/LinePointRef.h"
#include "geometry/MeshDiagonal.h"
#include "geometry/MeshTriangle.h"
#include "geometry/PolygonNode.h"
#include "geometry/SegmentBuckets.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <list>
#include <memory>
#include <utility>
#include <vector>

class CMesh2D;

class CTriangulator {
public:
    struct BoundaryEdge {
        int8_t kind = kSideBoundary;
        int32_t start = -1;
        int32_t end = -1;
        int32_t lower = -1; // the end with the smaller y (start when equal)
    };
    struct VertexEdges {
        int32_t a = -1;
        int32_t b = -1;
    };
    // How the triangles came about; for diagnostics.
    struct Counts {
        int attached = 0;
        int earsCut = 0;
        int flips = 0;
    };

    CTriangulator();
    ~CTriangulator();
    CTriangulator(const CTriangulator&) = delete;
    CTriangulator& operator=(const CTriangulator&) = delete;

    // Loads closed polygons.
    void BuildFromPolygons(const CPolygonNodeList& polygons);
    // Loads feature lines, closed or open, and records where each vertex came from.
    void Build(const CFeatureLineArray& lines);
    // Builds the triangles and improves them; returns 1.
    int Sweep();
    // Writes the mesh: positions from the position lines, texture coordinates from where the
    // texture lines' points lie in rect, mapped onto the u and v ranges; the tag is -1. The map,
    // when given, receives the (line, point) source of every vertex. For use after Build.
    void Output(const CFeatureLineArray& positionLines, const CFeatureLineArray& textureLines, CMesh2D* mesh,
                const RECT* rect, const float uRange[2], const float vRange[2],
                std::vector<CLinePointRef>* map) const;
    // Appends one three-point polygon per triangle.
    void OutputTriangles(CPolygonNodeList& out) const;

    int GetVertexCount() const { return static_cast<int>(m_vertices.size()); }
    const CFPoint& GetVertex(int i) const { return m_vertices[static_cast<size_t>(i)]; }
    int GetTriangleCount() const { return static_cast<int>(m_triangles.size()); }
    // The corners of a triangle: the vertices shared by slots 0/1, 1/2 and 2/0.
    void TriangleVertices(const CMeshTriangle& triangle, int32_t out[3]) const;
    const CMeshTriangle& GetTriangle(int i) const { return *m_triangles[static_cast<size_t>(i)]; }
    int GetWaitingCount() const { return static_cast<int>(m_waiting.size()); }
    const Counts& GetCounts() const { return m_counts; }

private:
    struct FrontNode {
        FrontNode* prev = nullptr;
        FrontNode* next = nullptr;
        int8_t kind = kSideBoundary;
        int32_t edge = -1;
    };
    struct VertexRecord {
        CFPoint point;
        int32_t line;
        int32_t index;
        int32_t id;
    };

    void Reset();
    // Orders the records by y, records of equal y keeping their order.
    static void SortByY(std::vector<VertexRecord>& list);
    void TakeVertices(const std::vector<VertexRecord>& sorted, const std::vector<std::pair<int32_t, int32_t>>& edgeIds,
                      bool withSources);
    void SortEdges();

    void Ends(int8_t kind, int32_t edge, int32_t& a, int32_t& b) const;
    int32_t CommonVertex(const CMeshTriangle& t, int slotA, int slotB) const;
    int32_t FindBoundaryEdge(int32_t va, int32_t vb) const;
    int32_t FindDirectedEdge(int32_t from, int32_t to) const;
    bool Blocks(const CFPoint& p, const CFPoint& q, int32_t e0, int32_t e1) const;
    bool SegmentBlocked(int32_t from, int32_t to, bool yFilter, float minY) const;
    // Fills the buckets with the active edges and the diagonals (empty when a vertex is not finite).
    // Empties the buckets over the vertices' box; false when a coordinate is not finite.
    bool ResetBuckets();
    void StartBuckets();
    // Leaves out every edge that crosses, or runs along, an edge kept before it.
    void DropCrossingEdges();
    void AddToBuckets(int32_t id, int32_t a, int32_t b);
    void RemoveFromBuckets(int32_t id, int32_t a, int32_t b);
    int32_t DiagonalBucketId(int32_t diagonal) const { return static_cast<int32_t>(m_edges.size()) + diagonal; }

    FrontNode* NewNode(int8_t kind, int32_t edge);
    FrontNode* Tail(FrontNode* head) const;
    // Links the front starting at second after the front starting at first through a boundary
    // edge; returns first.
    FrontNode* Chain(FrontNode* first, int32_t edge, FrontNode* second);
    FrontNode* FindVisibleEdge(FrontNode* node) const;
    void AttachVertex(size_t front, FrontNode* node);
    void AddWaiting();
    bool MergeWaiting();
    void MergeChains();
    void FillChain(size_t front);
    bool CutEar(size_t front, FrontNode* node);
    CMeshTriangle* NewTriangle();
    int32_t NewDiagonal(int32_t start, int32_t end, CMeshTriangle* first);
    // The side from one vertex to another: their boundary edge, else a new diagonal of t.
    void SetNewSide(CMeshTriangle& t, int slot, int32_t from, int32_t to);
    // A side taken over from the front; a diagonal gets t as its second triangle.
    void TakeSide(CMeshTriangle& t, int slot, int8_t kind, int32_t edge);
    void FlipTriangleDiagonals(const CMeshTriangle& t);
    bool FlipDiagonal(int32_t d);
    int32_t HeadStart(size_t front) const;
    int32_t TailEnd(size_t front) const;

    int32_t m_current = 0;
    std::vector<CFPoint> m_vertices;
    int32_t m_activeEdges = 0;
    std::vector<BoundaryEdge> m_edges;
    std::vector<CLinePointRef> m_sources;
    std::vector<FrontNode*> m_fronts;
    std::vector<VertexEdges> m_vertexEdges;
    std::vector<std::unique_ptr<CMeshDiagonal>> m_diagonals;
    std::vector<std::unique_ptr<CMeshTriangle>> m_triangles;
    std::list<int32_t> m_waiting;
    std::vector<std::unique_ptr<FrontNode>> m_nodePool;
    // The active boundary edges (ids 0..) and the diagonals (ids after the edges) by where they
    // lie, so that a blocking test looks only at those near the segment it tests.
    CSegmentBuckets m_buckets;
    Counts m_counts;
};

// Triangulates closed polygons into three-point polygons appended to out.
void TriangulatePolygons(const CPolygonNodeList& polygons, CPolygonNodeList& out);

// Moves mesh vertex i to point k of line L for every map entry i = (L, k); texture coordinates
// stay. Entries that name no point of the lines or no vertex of the mesh are skipped.
void UpdateMeshPositions(const CFeatureLineArray& lines, CMesh2D* mesh, const std::vector<CLinePointRef>& map);

// The angle at p between q - p and r - p, in radians.
double AngleAt(const CFPoint& p, const CFPoint& q, const CFPoint& r);
// The smallest angle of the triangle a, b, c.
double MinTriangleAngle(const CFPoint& a, const CFPoint& b, const CFPoint& c);
