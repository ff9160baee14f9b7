/*
 * Checks how CPatchMesh triangulates one cell whose sides carry split points left by finer
 * neighbours or halvings. A fixture adds the four corners, then makes the sides as edges and
 * halves them, so the cell refers to whole edges and the split points are reached through their
 * halves. The tests follow that data in stages: the points collected along an edge, the faces and
 * diagonals BuildCellMesh puts into a CTriMesh, and the indices TriangulateCell writes into an
 * array that must be set beforehand.
 */
#include "formfx/PatchMesh.h"

#include "geometry/TriMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// A square cell P (0, 0), X (10, 0), Y (0, 10), Q (10, 10) (y grows downwards) whose sides get
// the given numbers of evenly spaced split points, made by halving.
class CellFixture {
public:
    // The counts go top, left, bottom, right and must be 0, 1 or 3. firstVertex puts that many
    // filler vertices far outside the cell, which raises the indices of everything added later.
    explicit CellFixture(const int splits[4], int firstVertex = 0)
    {
        for (int i = 0; i < firstVertex; ++i)
            mesh.AddVertex({-1000, -1000}, {}, 0);
        P = mesh.AddVertex({0, 0}, {}, -1);
        X = mesh.AddVertex({10, 0}, {}, -1);
        Y = mesh.AddVertex({0, 10}, {}, -1);
        Q = mesh.AddVertex({10, 10}, {}, -1);
        // Top and bottom run left to right, left and right run downwards; this direction decides
        // the order in which split points are collected.
        cell.top = Side(P, X, splits[0]);
        cell.left = Side(P, Y, splits[1]);
        cell.bottom = Side(Y, Q, splits[2]);
        cell.right = Side(X, Q, splits[3]);
    }

    CPatchMesh mesh;
    CPatchMesh::Cell cell;
    int32_t P, X, Y, Q;
    // In order of creation, not along the side: a top side with 3 gets x = 5, 2.5, 7.5.
    std::vector<int32_t> splitPoints;

private:
    // 1 split point: one halving; 3: a halving and both halves halved again.
    int32_t Side(int32_t a, int32_t b, int splits)
    {
        const int32_t edge = mesh.AddEdge(a, b);
        if (splits >= 1)
            Split(edge);
        // The first Split must have run, because the halves read here are the ones it made.
        if (splits >= 3) {
            Split(mesh.GetEdge(edge).firstHalf);
            Split(mesh.GetEdge(edge).secondHalf);
        }
        return edge;
    }
    void Split(int32_t edge)
    {
        const CFPoint a = mesh.GetVertices()[mesh.GetEdge(edge).first].position;
        const CFPoint b = mesh.GetVertices()[mesh.GetEdge(edge).second].position;
        const int32_t m = mesh.AddVertex((a + b) * 0.5f, {}, -1);
        splitPoints.push_back(m);
        mesh.SplitEdge(edge, m);
    }
};

// A set, so neither the winding nor the starting corner of a face matters to the comparisons.
std::set<int32_t> Corners(const CTriMesh& tri, int face)
{
    const CMeshTriangle& f = tri.Face(face);
    return {tri.CommonVertex(f, 0, 1), tri.CommonVertex(f, 1, 2), tri.CommonVertex(f, 2, 0)};
}

// The absolute value keeps triangles of opposite winding from cancelling out in a sum, so overlaps
// show up as too much area.
double Area(const CPatchMesh& mesh, const uint32_t* t)
{
    const CFPoint& a = mesh.GetVertices()[t[0]].position;
    const CFPoint& b = mesh.GetVertices()[t[1]].position;
    const CFPoint& c = mesh.GetVertices()[t[2]].position;
    return std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2.0;
}

} // namespace

TEST(PatchMesh, CollectsSplitPointsInBothDirections)
{
    const int splits[4] = {3, 0, 1, 0};
    CellFixture f(splits);
    std::vector<int32_t> forward, backward;
    f.mesh.CollectEdgeVertices(f.cell.top, forward);
    f.mesh.CollectEdgeVerticesBackward(f.cell.top, backward);
    ASSERT_EQ(forward.size(), 3u);
    std::vector<float> xs;
    for (int32_t v : forward)
        xs.push_back(f.mesh.GetVertices()[v].position.x);
    // Halving 10 gives values a float holds exactly, so plain equality works.
    EXPECT_EQ(xs, (std::vector<float>{2.5f, 5.0f, 7.5f}));
    EXPECT_EQ(backward, std::vector<int32_t>(forward.rbegin(), forward.rend()));
    forward.clear();
    f.mesh.CollectEdgeVertices(f.cell.left, forward);
    EXPECT_TRUE(forward.empty());
}

TEST(PatchMesh, CellFansBeforeTheFlips)
{
    struct Case {
        const char* name;
        int splits[4]; // top S1, left S2, bottom S3, right S4
        // Faces on X's side of the diagonal P-Q: k split points on the right side give k + 1, so k
        // = 3 gives 4, and P-Y-Q makes 5 in all.
        int firstHalfFaces;
    };
    const std::vector<Case> cases = {
        {"no split points", {0, 0, 0, 0}, 1},
        {"only the right side, k = 3", {0, 0, 0, 3}, 4},
        {"only the right side, k = 1", {0, 0, 0, 1}, 2},
    };
    for (const Case& c : cases) {
        CellFixture f(c.splits);
        CTriMesh tri;
        f.mesh.BuildCellMesh(f.cell, tri);
        ASSERT_EQ(tri.GetFaceCount(), c.firstHalfFaces + 1) << c.name;
        // Y is left out, so a face of the first half that reaches across the diagonal fails.
        std::set<int32_t> firstSide = {f.P, f.X, f.Q};
        for (int32_t v : f.splitPoints)
            firstSide.insert(v);
        for (int i = 0; i < c.firstHalfFaces; ++i)
            for (int32_t v : Corners(tri, i))
                EXPECT_TRUE(firstSide.count(v)) << c.name << " face " << i;
        // The side without split points closes on the corner itself.
        EXPECT_EQ(Corners(tri, c.firstHalfFaces - 1).count(f.X), 1u) << c.name;
        EXPECT_EQ(Corners(tri, c.firstHalfFaces), (std::set<int32_t>{f.P, f.Y, f.Q})) << c.name;
        // The diagonal P-Q has one face on each side.
        CMeshDiagonal& pq = tri.Diagonal(0);
        EXPECT_EQ(std::set<int32_t>({pq.start, pq.end}), (std::set<int32_t>{f.P, f.Q}));
        ASSERT_TRUE(pq.first && pq.second) << c.name;
        EXPECT_EQ(pq.first, &tri.Face(c.firstHalfFaces)) << c.name;
        // Which face of the fan borders the diagonal is left open; it only has to be one of them.
        bool secondOnFirstSide = false;
        for (int i = 0; i < c.firstHalfFaces; ++i)
            secondOnFirstSide |= pq.second == &tri.Face(i);
        EXPECT_TRUE(secondOnFirstSide) << c.name;
    }
}

TEST(PatchMesh, TriangulatedCellsCoverTheCellThroughEverySplitPoint)
{
    const int table[][4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 3, 1, 0}, {3, 1, 3, 1}, {1, 3, 0, 3}};
    for (const auto& splits : table) {
        CellFixture f(splits);
        // A polygon of n + 4 corners takes n + 2 triangles: splits {3, 1, 3, 1} give n = 8, so 10
        // faces and 30 indices.
        const int faces = static_cast<int>(f.splitPoints.size()) + 2;
        f.mesh.SetTriangleArray(std::make_unique<uint32_t[]>(3 * static_cast<size_t>(faces)), faces);
        uint32_t* cursor = f.mesh.GetTriangleArray();
        f.mesh.TriangulateCell(f.cell, cursor);
        // TriangulateCell advances the cursor past what it wrote, so this shows the array is
        // filled exactly.
        ASSERT_EQ(cursor, f.mesh.GetTriangleArray() + 3 * faces);
        double area = 0;
        std::set<uint32_t> used;
        for (int i = 0; i < faces; ++i) {
            const uint32_t* t = f.mesh.GetTriangles() + 3 * i;
            area += Area(f.mesh, t);
            used.insert(t, t + 3);
        }
        EXPECT_NEAR(area, 100.0, 1e-4);
        // The area can't reveal a skipped split point, since it lies on a straight side and
        // leaving it out still covers 100.
        for (int32_t v : f.splitPoints)
            EXPECT_TRUE(used.count(static_cast<uint32_t>(v)));
    }
}

TEST(PatchMesh, CellsWithVertexIndicesAbove65535)
{
    const int splits[4] = {1, 0, 0, 1};
    // An index cut to 16 bits would turn 70000 into 4464, a filler vertex, which both the expected
    // set and the area would expose.
    CellFixture f(splits, 70000);
    ASSERT_GE(f.P, 70000);
    f.mesh.SetTriangleArray(std::make_unique<uint32_t[]>(12), 4);
    uint32_t* cursor = f.mesh.GetTriangleArray();
    f.mesh.TriangulateCell(f.cell, cursor);
    EXPECT_EQ(cursor - f.mesh.GetTriangleArray(), 12);
    std::set<uint32_t> expected = {static_cast<uint32_t>(f.P), static_cast<uint32_t>(f.X), static_cast<uint32_t>(f.Y),
                                   static_cast<uint32_t>(f.Q)};
    for (int32_t v : f.splitPoints)
        expected.insert(static_cast<uint32_t>(v));
    double area = 0;
    for (int i = 0; i < 4; ++i) {
        const uint32_t* t = f.mesh.GetTriangles() + 3 * i;
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(expected.count(t[k])) << t[k];
        area += Area(f.mesh, t);
    }
    EXPECT_NEAR(area, 100.0, 1e-4);
}
