// The Bezier patch mesh and its fine variant: patches and shared vertices, the flatness test at
// each quality, the leaf cuts, the crack-free property over random smooth lattices, very large
// meshes, and the interpolating net of the grid point editor.

#include "formfx/FinePatchMesh.h"
#include "formfx/MeshGrid.h"
#include "formfx/PatchTolerance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <set>

namespace {

// The tolerances of one quality for the life of a check.
class Quality {
public:
    explicit Quality(int quality)
        : m_f(GetPatchFlatness()), m_e(GetPatchEdgeTolerance()), m_t(GetPatchTolerance3())
    {
        SetPatchTolerancesForQuality(quality);
    }
    ~Quality()
    {
        SetPatchFlatness(m_f);
        SetPatchEdgeTolerance(m_e);
        SetPatchTolerance3(m_t);
    }

private:
    float m_f, m_e, m_t;
};

// A lattice at rest: the default layout, whose surface is the plain rectangle.
std::vector<CFPoint> FlatLattice(int h, int v, float step = 20.0f)
{
    std::vector<CFPoint> p;
    if (h < 4 || v < 4) {
        for (int j = 0; j < v; ++j)
            for (int i = 0; i < h; ++i) p.emplace_back(static_cast<float>(i) * step, static_cast<float>(j) * step);
        return p;
    }
    BuildDefaultLattice(RECT{0, 0, static_cast<LONG>(step * static_cast<float>(h - 1)),
                             static_cast<LONG>(step * static_cast<float>(v - 1))},
                        h, v, false, p);
    return p;
}

// A smooth lattice: a regular grid bent by a few waves of random phase and amplitude.
std::vector<CFPoint> WavyLattice(int h, int v, std::mt19937& rng, float amplitude)
{
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    const float ax = amplitude * u(rng), ay = amplitude * u(rng), px = 6.0f * u(rng), py = 6.0f * u(rng);
    const float fx = 0.1f + 0.3f * u(rng), fy = 0.1f + 0.3f * u(rng);
    std::vector<CFPoint> p = FlatLattice(h, v, 30.0f);
    for (int j = 0; j < v; ++j)
        for (int i = 0; i < h; ++i) {
            CFPoint& q = p[static_cast<size_t>(j * h + i)];
            q.x += ax * std::sin(fx * static_cast<float>(j) * 3.0f + px);
            q.y += ay * std::cos(fy * static_cast<float>(i) * 3.0f + py);
        }
    return p;
}

template <class Mesh = CPatchMesh>
std::unique_ptr<Mesh> Build(const std::vector<CFPoint>& points, int h, int v, int polygon = 0)
{
    auto mesh = std::make_unique<Mesh>();
    mesh->SetLattice(points.data(), h, v);
    mesh->SetPolygonTriangulation(polygon);
    mesh->Build();
    return mesh;
}

// Every edge inside the mesh belongs to exactly two triangles and every edge on the outline to
// one; no vertex is used by no triangle (a T-junction leaves a split point out). Returns a
// description of the first fault, empty when there is none.
std::string CrackFault(const CMesh2D& mesh)
{
    std::map<std::pair<uint32_t, uint32_t>, int> uses;
    std::set<uint32_t> used;
    const uint32_t* t = mesh.GetTriangles();
    for (int k = 0; k < mesh.GetTriangleCount(); ++k)
        for (int e = 0; e < 3; ++e) {
            const uint32_t a = t[3 * k + e], b = t[3 * k + (e + 1) % 3];
            if (a == b) return "a triangle repeats a vertex";
            if (a >= static_cast<uint32_t>(mesh.GetVertexCount())) return "an index past the vertices";
            ++uses[{std::min(a, b), std::max(a, b)}];
            used.insert(a);
        }
    if (static_cast<int>(used.size()) != mesh.GetVertexCount()) return "a vertex no triangle uses";
    // Edges used once form the outline: one closed loop through each of its vertices twice.
    std::map<uint32_t, int> outlineDegree;
    for (const auto& [edge, count] : uses) {
        if (count > 2) return "an edge of more than two triangles";
        if (count == 1) {
            ++outlineDegree[edge.first];
            ++outlineDegree[edge.second];
        }
    }
    for (const auto& [vertex, degree] : outlineDegree)
        if (degree != 2) return "an outline that is not one loop (a crack) at vertex " + std::to_string(vertex);
    return {};
}

// The outline vertices must all lie on the lattice's outer patch edges: a crack inside would
// add outline edges through the interior, which the loop test above already catches when it
// branches; this counts them against the expected outline.
int OutlineEdgeCount(const CMesh2D& mesh)
{
    std::map<std::pair<uint32_t, uint32_t>, int> uses;
    const uint32_t* t = mesh.GetTriangles();
    for (int k = 0; k < mesh.GetTriangleCount(); ++k)
        for (int e = 0; e < 3; ++e) {
            const uint32_t a = t[3 * k + e], b = t[3 * k + (e + 1) % 3];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    int n = 0;
    for (const auto& [edge, count] : uses) n += count == 1;
    return n;
}

double Area(const CMesh2D& mesh)
{
    double sum = 0.0;
    const uint32_t* t = mesh.GetTriangles();
    const CMeshVertex2D* v = mesh.GetVertices();
    for (int k = 0; k < mesh.GetTriangleCount(); ++k) {
        const CFPoint a = v[t[3 * k]].position, b = v[t[3 * k + 1]].position, c = v[t[3 * k + 2]].position;
        sum += std::fabs(static_cast<double>((b - a).x) * (c - a).y - static_cast<double>((b - a).y) * (c - a).x) / 2.0;
    }
    return sum;
}

} // namespace

TEST(PatchMeshTest, PatchesShareTheirEdgesAndFlatLatticesNeedTwoTrianglesEach)
{
    Quality high(2);
    auto one = Build(FlatLattice(4, 4), 4, 4);
    EXPECT_EQ(one->GetVertexCount(), 4);
    EXPECT_EQ(one->GetTriangleCount(), 2);
    EXPECT_EQ(one->GetLeaves().size(), 1u);

    auto two = Build(FlatLattice(5, 4), 5, 4);
    EXPECT_EQ(two->GetLeaves().size(), 2u);
    EXPECT_EQ(two->GetVertexCount(), 6); // the shared edge's two corners once
    EXPECT_EQ(two->GetTriangleCount(), 4);
    EXPECT_EQ(CrackFault(*two), "");

    // 2 x 2 is raised to one bilinear patch; 3 x 3 to one biquadratic patch.
    auto bilinear = Build(FlatLattice(2, 2, 50.0f), 2, 2);
    EXPECT_EQ(bilinear->GetVertexCount(), 4);
    EXPECT_EQ(bilinear->GetTriangleCount(), 2);
    EXPECT_EQ(bilinear->GetVertices()[3].position, CFPoint(50.0f, 50.0f));
    auto quadratic = Build(FlatLattice(3, 3), 3, 3);
    EXPECT_EQ(quadratic->GetLeaves().size(), 1u);

    // Corners of a 7 x 7 lattice (4 x 4 patches): 5 x 5 of them, texture coordinates in quarters.
    auto seven = Build(FlatLattice(7, 7), 7, 7);
    ASSERT_EQ(seven->GetVertexCount(), 25);
    for (int k = 0; k < 25; ++k) {
        const CFPoint uv = seven->GetVertices()[k].uv;
        EXPECT_FLOAT_EQ(uv.x, static_cast<float>(k % 5) / 4.0f);
        EXPECT_FLOAT_EQ(uv.y, static_cast<float>(k / 5) / 4.0f);
    }
}

TEST(PatchMeshTest, CurvedLatticesGetMoreLeavesAtHigherQuality)
{
    std::vector<CFPoint> p = FlatLattice(6, 6, 40.0f);
    for (CFPoint& q : p) q.y += 30.0f * std::sin(q.x / 25.0f);
    size_t leaves[3];
    for (int quality = 0; quality < 3; ++quality) {
        Quality q(quality);
        auto mesh = Build(p, 6, 6);
        leaves[quality] = mesh->GetLeaves().size();
        EXPECT_EQ(CrackFault(*mesh), "") << quality;
    }
    EXPECT_GT(leaves[2], leaves[0]);
    EXPECT_GE(leaves[1], leaves[0]);
    EXPECT_GE(leaves[2], leaves[1]);
}

TEST(PatchMeshTest, LeafCutsFollowTheShorterDiagonalAndCoverConcaveLeaves)
{
    Quality low(0);
    // A square: equal diagonals, cut along TR-BL: both triangles hold TR (vertex 1) and BL (2).
    auto square = Build(FlatLattice(2, 2, 10.0f), 2, 2);
    const uint32_t* t = square->GetTriangles();
    for (int k = 0; k < 2; ++k) {
        const std::set<uint32_t> tri(t + 3 * k, t + 3 * k + 3);
        EXPECT_TRUE(tri.count(1) && tri.count(2));
    }
    // A dart: TR pulled inside the triangle TL, BL, BR. The cut through TR keeps both
    // triangles inside, so their areas add up to the dart's.
    std::vector<CFPoint> dart = {{0.0f, 0.0f}, {30.0f, 70.0f}, {0.0f, 100.0f}, {100.0f, 100.0f}};
    auto concave = Build(dart, 2, 2);
    ASSERT_EQ(concave->GetTriangleCount(), 2);
    const uint32_t* c = concave->GetTriangles();
    for (int k = 0; k < 2; ++k) {
        const std::set<uint32_t> tri(c + 3 * k, c + 3 * k + 3);
        EXPECT_TRUE(tri.count(1) && tri.count(2));
    }
    // Shoelace area of the dart TL, TR, BR, BL.
    const double dartArea = 0.5 * std::fabs(0 * 70 - 30 * 0 + 30 * 100 - 100 * 70 + 100 * 100 - 0 * 100 + 0 * 0 - 0 * 100);
    EXPECT_NEAR(Area(*concave), dartArea, 1e-3);
}

TEST(PatchMeshTest, ConcaveLeavesWithSplitNeighboursTakeEverySplitPoint)
{
    Quality high(2);
    // Two patches side by side; the right one strongly bent so that it splits and hands its
    // split points to the left one's shared edge; the left one a dart.
    std::vector<CFPoint> p = FlatLattice(5, 4, 40.0f);
    for (int j = 0; j < 4; ++j) p[static_cast<size_t>(j * 5 + 4)].y += 120.0f * static_cast<float>(j % 2);
    auto mesh = Build(p, 5, 4);
    EXPECT_EQ(CrackFault(*mesh), "");
}

TEST(PatchMeshTest, RandomSmoothLatticesHaveNoCracksAtAnyQuality)
{
    std::mt19937 rng(1234);
    for (int run = 0; run < 12; ++run) {
        const int h = 4 + static_cast<int>(rng() % 6), v = 4 + static_cast<int>(rng() % 6);
        const std::vector<CFPoint> p = WavyLattice(h, v, rng, 60.0f);
        for (int quality = 0; quality < 3; ++quality) {
            Quality q(quality);
            for (int polygon = 0; polygon < 2; ++polygon) {
                auto plain = Build(p, h, v, polygon);
                EXPECT_EQ(CrackFault(*plain), "") << "plain run " << run << " quality " << quality << " polygon " << polygon;
                auto fine = Build<CFinePatchMesh>(p, h, v, polygon);
                EXPECT_EQ(CrackFault(*fine), "") << "fine run " << run << " quality " << quality << " polygon " << polygon;
            }
        }
    }
}

TEST(PatchMeshTest, HugeLatticesPassSixtyFiveThousandVertices)
{
    Quality high(2);
    std::mt19937 rng(7);
    const std::vector<CFPoint> p = WavyLattice(251, 251, rng, 40.0f);
    auto mesh = Build(p, 251, 251);
    EXPECT_GT(mesh->GetVertexCount(), 65536);
    uint32_t largest = 0;
    for (int k = 0; k < 3 * mesh->GetTriangleCount(); ++k) largest = std::max(largest, mesh->GetTriangles()[k]);
    EXPECT_GT(largest, 65535u);
    EXPECT_EQ(CrackFault(*mesh), "");
}

TEST(PatchMeshTest, InterpolateNetPassesThroughTheLatticeRows)
{
    std::vector<CFPoint> p = FlatLattice(4, 3, 30.0f);
    p[5].y += 12.0f;
    CPatchMesh mesh;
    mesh.SetLattice(p.data(), 4, 3);
    int columns = 0, rows = 0;
    const std::vector<CFPoint> net = mesh.InterpolateNet(columns, rows);
    EXPECT_EQ(columns, 10);
    EXPECT_EQ(rows, 7);
    ASSERT_EQ(net.size(), 70u);
    // Row j of the lattice is net row 3j; its point i is net column 3i.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i) {
            const CFPoint a = net[static_cast<size_t>(3 * j * columns + 3 * i)];
            const CFPoint b = p[static_cast<size_t>(j * 4 + i)];
            EXPECT_NEAR(a.x, b.x, 1e-3f);
            EXPECT_NEAR(a.y, b.y, 1e-3f);
        }
}

TEST(FinePatchMeshTest, FlatLatticesAreOneLeafAndHalvingsFollowTheKnots)
{
    Quality middle(1);
    auto flat = Build<CFinePatchMesh>(FlatLattice(9, 7), 9, 7);
    EXPECT_EQ(flat->GetVertexCount(), 4);
    EXPECT_EQ(flat->GetTriangleCount(), 2);

    // Rows of 5 points halve at the middle of the u range into 4 and 4; rows of 6 at a third
    // into 4 and 5. A bend along u only makes the pieces halve across u.
    for (int h : {5, 6}) {
        std::vector<CFPoint> p = FlatLattice(h, 4, 40.0f);
        for (int j = 0; j < 4; ++j) p[static_cast<size_t>(j * h + 2)].y += 60.0f;
        CFinePatchMesh mesh;
        mesh.SetLattice(p.data(), h, 4);
        mesh.Build();
        ASSERT_GT(mesh.GetVertexCount(), 4);
        // The first new vertex is the top edge's middle vertex of the first halving.
        EXPECT_FLOAT_EQ(mesh.GetVertices()[4].uv.x, h == 5 ? 0.5f : 1.0f / 3.0f) << h;
        EXPECT_FLOAT_EQ(mesh.GetVertices()[4].uv.y, 0.0f);
        EXPECT_EQ(CrackFault(mesh), "");
    }

    // A curved 4 x 4 goes straight to the plain subdivision: its split points are edge
    // midpoints of the Bezier patch, texture coordinates halfway.
    std::vector<CFPoint> p = FlatLattice(4, 4, 40.0f);
    p[5].y += 50.0f;
    p[6].y += 50.0f;
    auto fine = Build<CFinePatchMesh>(p, 4, 4);
    auto plain = Build(p, 4, 4);
    EXPECT_EQ(fine->GetTriangleCount(), plain->GetTriangleCount());
    EXPECT_EQ(fine->GetVertexCount(), plain->GetVertexCount());
}
