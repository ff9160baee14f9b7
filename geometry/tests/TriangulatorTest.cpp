/*
 * Runs the triangulator from input to result: Build takes feature lines or BuildFromPolygons takes
 * outlines, Sweep forms the triangles, and OutputTriangles or Output then hands them over as
 * polygons or as an indexed mesh. The order of these calls is fixed, as each works on what the one
 * before left in the CTriangulator. Coverage is checked by adding up triangle areas and comparing
 * them with the outline's area, and feature lines by counting the triangles on their segments.
 * Other tests look at vertex order, diagonal flips, texture coordinates and the map back to the
 * line points. The last one compares whole triangle lists by hash.
 */
#include "geometry/Triangulator.h"

#include "geometry/Mesh2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace {

// A closed line lists each point once; the segment from the last point back to the first follows
// from the flag and must not be added as a repeated point.
std::unique_ptr<CFeatureLine> Line(std::initializer_list<CFPoint> points, bool closed)
{
    auto line = std::make_unique<CFeatureLine>();
    line->closed = closed ? 1 : 0;
    for (const CFPoint& p : points)
        line->points.Add(p);
    return line;
}

std::unique_ptr<CPolygonNode> Polygon(const std::vector<CFPoint>& points)
{
    return std::make_unique<CPolygonNode>(points.data(), static_cast<int>(points.size()));
}

// Half the absolute cross product of two sides, worked out in double so that float rounding does
// not add up over many triangles. For (0,0), (0,10), (10,10) it is |0 * 10 - 10 * 10| / 2 = 50.
// The winding has no influence.
double TriangleArea(const CFPoint& a, const CFPoint& b, const CFPoint& c)
{
    return std::fabs((static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
                     (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x)) / 2;
}

// Each area counts as positive, so overlapping triangles push the sum above the outline's area
// instead of cancelling out, and gaps pull it below.
double SumOfAreas(const CPolygonNodeList& triangles)
{
    double sum = 0;
    for (const auto& t : triangles)
        sum += TriangleArea(t->points[0], t->points[1], t->points[2]);
    return sum;
}

double MeshArea(const CMesh2D& mesh)
{
    double area = 0;
    // Three indices in a row make one triangle, hence the step of 3.
    const uint32_t* t = mesh.GetTriangles();
    for (int i = 0; i < mesh.GetTriangleCount(); ++i, t += 3)
        area += TriangleArea(mesh.GetVertices()[t[0]].position, mesh.GetVertices()[t[1]].position,
                             mesh.GetVertices()[t[2]].position);
    return area;
}

// Triangulates the lines into the mesh, texture coordinates over rect; returns how many
// vertices were left waiting.
int TriangulateLines(const CFeatureLineArray& lines, const RECT& rect, CMesh2D& mesh)
{
    CTriangulator tri;
    tri.Build(lines);
    tri.Sweep();
    const float unit[2] = {0.0f, 1.0f};
    // The first lines give the vertex positions, the second the texture coordinates; here both are
    // the same. The null pointer means that no map is wanted.
    tri.Output(lines, lines, &mesh, &rect, unit, unit, nullptr);
    return tri.GetWaitingCount();
}

// How many triangles of the mesh have the vertices a and b as an edge.
int TrianglesOnEdge(const CMesh2D& mesh, uint32_t a, uint32_t b)
{
    // An edge inside the mesh gives 2, one on the outline 1, and a pair that is not joined 0. The
    // test goes by index, so vertices at the same place count as different ones.
    int n = 0;
    const uint32_t* t = mesh.GetTriangles();
    for (int i = 0; i < mesh.GetTriangleCount(); ++i, t += 3) {
        const bool hasA = t[0] == a || t[1] == a || t[2] == a;
        const bool hasB = t[0] == b || t[1] == b || t[2] == b;
        n += hasA && hasB;
    }
    return n;
}

// The vertex of the mesh at a position (the first one).
uint32_t VertexAt(const CMesh2D& mesh, const CFPoint& p)
{
    // Exact comparison works because the mesh carries the coordinates of the input points
    // unchanged.
    for (int i = 0; i < mesh.GetVertexCount(); ++i)
        if (mesh.GetVertices()[i].position == p)
            return static_cast<uint32_t>(i);
    // The failure is recorded but the test runs on, so a valid index is returned for the caller to
    // use.
    ADD_FAILURE() << "no vertex at " << p.x << "," << p.y;
    return 0;
}

const RECT kRect = {0, 0, 10, 10};
const float kUnit[2] = {0.0f, 1.0f};

} // namespace

TEST(Triangulator, SquareGivesTwoAttachedTrianglesThatCoverIt)
{
    // (left, top), (left, bottom), (right, bottom), (right, top) with y growing downwards.
    CPolygonNodeList polygons;
    polygons.push_back(Polygon({{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
    CTriangulator tri;
    tri.BuildFromPolygons(polygons);
    EXPECT_EQ(tri.Sweep(), 1);
    CPolygonNodeList out;
    tri.OutputTriangles(out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_DOUBLE_EQ(SumOfAreas(out), 100.0);
    for (const auto& t : out)
        for (const CFPoint& p : t->points) {
            // The right area could also come from triangles that stick out of the square, so each
            // corner is checked as well.
            EXPECT_TRUE(p.x >= 0 && p.x <= 10 && p.y >= 0 && p.y <= 10);
        }
    EXPECT_EQ(tri.GetCounts().attached, 2);
    EXPECT_EQ(tri.GetCounts().earsCut, 0);
    EXPECT_EQ(tri.GetWaitingCount(), 0);
}

TEST(Triangulator, OpenFeatureLineInsideARectangleBecomesMeshEdges)
{
    CFeatureLineArray lines;
    lines.push_back(Line({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true));
    lines.push_back(Line({{3, 3}, {5, 6}, {7, 4}}, false));
    CTriangulator tri;
    tri.Build(lines);
    tri.Sweep();
    CMesh2D mesh;
    tri.Output(lines, lines, &mesh, &kRect, kUnit, kUnit, nullptr);
    ASSERT_EQ(mesh.GetVertexCount(), 7);
    const double area = MeshArea(mesh);
    EXPECT_NEAR(area, 100.0, 1e-4);
    const uint32_t a = VertexAt(mesh, {3, 3}), b = VertexAt(mesh, {5, 6}), c = VertexAt(mesh, {7, 4});
    // The line lies inside the frame, so each of its segments must have a triangle on both sides.
    EXPECT_EQ(TrianglesOnEdge(mesh, a, b), 2);
    EXPECT_EQ(TrianglesOnEdge(mesh, b, c), 2);
}

TEST(Triangulator, SweepOrderAndDegenerateInput)
{
    struct Case {
        const char* name;
        bool polygons; // BuildFromPolygons, else Build with one closed line
        std::vector<CFPoint> points;
        std::vector<CFPoint> order; // expected vertex order
        // A negative number leaves the count unchecked.
        int triangles;
    };
    // In the first case (3, 0) goes in first, then (1, 0), (0, 5), (4, 5); sorting by y keeps that
    // order within each height. The same points as a line go in as listed, so (1, 0) comes before
    // (3, 0).
    const std::vector<Case> cases = {
        // Points of equal y keep their insertion order; a polygon's last point goes in first.
        {"polygon order", true, {{1, 0}, {0, 5}, {4, 5}, {3, 0}}, {{3, 0}, {1, 0}, {0, 5}, {4, 5}}, 2},
        {"line order", false, {{1, 0}, {0, 5}, {4, 5}, {3, 0}}, {{1, 0}, {3, 0}, {0, 5}, {4, 5}}, 2},
        // Two points at one place stay two vertices.
        {"coincident points", true, {{0, 0}, {0, 10}, {10, 10}, {10, 10}, {10, 0}},
         {{10, 0}, {0, 0}, {0, 10}, {10, 10}, {10, 10}}, -1},
        {"one point", true, {{2, 3}}, {{2, 3}}, 0},
    };
    for (const Case& c : cases) {
        CTriangulator tri;
        if (c.polygons) {
            CPolygonNodeList list;
            list.push_back(Polygon(c.points));
            tri.BuildFromPolygons(list);
        } else {
            CFeatureLineArray lines;
            lines.push_back(std::make_unique<CFeatureLine>());
            lines[0]->closed = 1;
            for (const CFPoint& p : c.points)
                lines[0]->points.Add(p);
            tri.Build(lines);
        }
        tri.Sweep();
        // The count has to match first, as the loop asks for a vertex for each expected point.
        ASSERT_EQ(tri.GetVertexCount(), static_cast<int>(c.order.size())) << c.name;
        for (size_t i = 0; i < c.order.size(); ++i)
            EXPECT_EQ(tri.GetVertex(static_cast<int>(i)), c.order[i]) << c.name << " vertex " << i;
        if (c.triangles >= 0) {
            EXPECT_EQ(tri.GetTriangleCount(), c.triangles) << c.name;
        }
    }
}

TEST(Triangulator, NearlyFlatTrianglesAreNeverFlipped)
{
    // A convex quadrilateral whose sweep diagonal L-R leaves the triangle T, L, R. With T
    // 0.3 off that line its smallest angle is below 0.001 rad and the diagonal stays, although
    // T-Bm would be far better; 6.5 off the line the same diagonal flips.
    struct Case {
        float ty;
        bool diagonalLR;
    };
    for (const Case& c : {Case{1.2f, true}, Case{-5.0f, false}}) {
        // At x = 0 the line L-R has y = 1.5. With T at 1.2 the angle at L is about 0.0006 rad,
        // under the limit; with T at -5 it is about 0.013 rad, well over it.
        const CFPoint T{0, c.ty}, L{-500, 1}, Bm{0, 400}, R{500, 2};
        CPolygonNodeList polygons;
        polygons.push_back(Polygon({T, L, Bm, R}));
        CPolygonNodeList out;
        TriangulatePolygons(polygons, out);
        ASSERT_EQ(out.size(), 2u);
        bool lrEdge = false;
        for (const auto& t : out) {
            const auto& p = t->points;
            // A triangle has the edge L-R exactly when both points are among its corners.
            lrEdge |= std::count(p.begin(), p.end(), L) && std::count(p.begin(), p.end(), R);
        }
        EXPECT_EQ(lrEdge, c.diagonalLR) << c.ty;
        double oldMin = MinTriangleAngle(T, L, R);
        // Confirms that the first case really lies under the angle limit, without which it would
        // say nothing about the rule.
        if (c.diagonalLR) {
            EXPECT_LE(oldMin, 0.001);
        }
    }
}

TEST(Triangulator, OutputWritesTextureCoordinatesTagsAndTheMap)
{
    CFeatureLineArray texture;
    texture.push_back(Line({{10, 20}, {10, 60}, {110, 60}, {110, 20}}, true));
    // Both sets need the same lines with the same number of points, since a vertex finds its
    // position and its texture point through the same line and point index. The triangles are
    // formed from the texture lines alone.
    CFeatureLineArray positions;
    positions.push_back(Line({{0, 0}, {5, 50}, {90, 45}, {100, 0}}, true));
    CTriangulator tri;
    tri.Build(texture);
    tri.Sweep();
    CMesh2D mesh;
    std::vector<CLinePointRef> map;
    const RECT rect = {10, 20, 110, 60};
    const float u[2] = {0.25f, 0.75f};
    const float v[2] = {0.1f, 0.9f};
    tri.Output(positions, texture, &mesh, &rect, u, v, &map);
    ASSERT_EQ(mesh.GetVertexCount(), 4);
    ASSERT_EQ(map.size(), 4u);
    EXPECT_EQ(mesh.GetTriangleCount(), 2);
    for (int i = 0; i < 4; ++i) {
        const CMeshVertex2D& vx = mesh.GetVertices()[i];
        ASSERT_EQ(map[i].line, 0);
        const CFPoint& tp = texture[0]->points[map[i].point];
        EXPECT_EQ(vx.position, positions[0]->points[map[i].point]);
        // The texture point's place in the rectangle, from 0 to 1, is scaled into the given range.
        // For (10, 60) u is 0 / 100 * 0.5 + 0.25 = 0.25 and v is 40 / 40 * 0.8 + 0.1 = 0.9.
        EXPECT_FLOAT_EQ(vx.uv.x, (tp.x - 10) / 100 * 0.5f + 0.25f);
        EXPECT_FLOAT_EQ(vx.uv.y, (tp.y - 20) / 40 * 0.8f + 0.1f);
        EXPECT_EQ(vx.tag, -1);
    }
    // Vertices are numbered by height: the two top points first, in line order.
    EXPECT_EQ(map[0], (CLinePointRef{0, 0}));
    EXPECT_EQ(map[1], (CLinePointRef{0, 3}));

    // Moving the lines moves the vertices and keeps their texture coordinates.
    CFeatureLineArray moved;
    moved.push_back(Line({{1, 1}, {2, 2}, {3, 3}, {4, 4}}, true));
    std::vector<CFPoint> uvs;
    for (int i = 0; i < 4; ++i)
        uvs.push_back(mesh.GetVertices()[i].uv);
    // Each vertex looks up its new place through the map, with no new triangulation: vertex 1
    // belongs to point 3 and moves to (4, 4). The moved lines must therefore have the structure
    // the map was made for.
    UpdateMeshPositions(moved, &mesh, map);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(mesh.GetVertices()[i].position, moved[0]->points[map[i].point]);
        EXPECT_EQ(mesh.GetVertices()[i].uv, uvs[i]);
    }
}

TEST(Triangulator, RandomConvexPolygonsAreCoveredExactly)
{
    // The fixed seed repeats the same polygons on each run, so the round number in a failure
    // message is enough to find the case again.
    std::mt19937 rng(20261212);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int round = 0; round < 200; ++round) {
        // Runs through 3 to 7 corners.
        const int n = 3 + round % 5;
        std::vector<float> angles(n);
        for (float& a : angles)
            a = unit(rng) * 6.2831853f;
        // Points taken around an ellipse in order of their angle form a convex polygon; unsorted,
        // the outline would cross itself.
        std::sort(angles.begin(), angles.end());
        const float cx = unit(rng) * 200 - 100, cy = unit(rng) * 200 - 100;
        const float rx = 5 + unit(rng) * 100, ry = 5 + unit(rng) * 100;
        std::vector<CFPoint> points;
        for (float a : angles)
            points.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
        // Increasing angle runs with a positive shoelace sum; the triangulator needs negative.
        std::reverse(points.begin(), points.end());
        double area = 0;
        for (int i = 0; i < n; ++i) {
            const CFPoint& a = points[i];
            const CFPoint& b = points[(i + 1) % n];
            area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
        }
        area = std::fabs(area) / 2;
        // Angles that fall close together can give a sliver, for which the relative tolerance
        // below would be smaller than the rounding of the float coordinates.
        if (area < 1.0)
            continue;
        CPolygonNodeList polygons;
        polygons.push_back(Polygon(points));
        CPolygonNodeList out;
        TriangulatePolygons(polygons, out);
        EXPECT_NEAR(SumOfAreas(out), area, area * 1e-4) << "round " << round << " n " << n;
    }
}

TEST(Triangulator, FaceFeatureLinesStayEdgesOfAFullCover)
{
    std::vector<CFeatureLineArray> sets;
    for (int variant = 0; variant < 4; ++variant) {
        CFeatureLineArray lines;
        lines.push_back(Line({{0, 0}, {0, 100}, {120, 100}, {120, 0}}, true));
        // Odd variants leave this line open and variants 2 and 3 add two more lines, so the four
        // variants cover each combination of the two choices.
        lines.push_back(Line({{20, 30}, {30, 25}, {40, 30}, {30, 35}}, variant % 2 == 0));
        lines.push_back(Line({{80, 30}, {90, 24}, {100, 31}, {90, 36}}, true));
        lines.push_back(Line({{30, 70}, {45, 78}, {60, 80}, {75, 78}, {90, 70}}, false));
        if (variant >= 2) {
            lines.push_back(Line({{60, 35}, {58, 50}, {62, 60}}, false));
            lines.push_back(Line({{10, 90}, {110, 92}}, false));
        }
        sets.push_back(std::move(lines));
    }
    for (auto& lines : sets) {
        CMesh2D mesh;
        EXPECT_EQ(TriangulateLines(lines, {0, 0, 120, 100}, mesh), 0);
        EXPECT_NEAR(MeshArea(mesh), 12000.0, 1e-2);
        for (size_t l = 1; l < lines.size(); ++l) {
            const auto& pts = lines[l]->points;
            int n = pts.GetSize();
            // An open line of n points has n - 1 segments, a closed one n. With 4 points k runs to
            // 2 or to 3, and the remainder leads the last point back to point 0.
            for (int k = 0; k + 1 < n + (lines[l]->closed ? 1 : 0); ++k)
                EXPECT_EQ(TrianglesOnEdge(mesh, VertexAt(mesh, pts[k]), VertexAt(mesh, pts[(k + 1) % n])), 2) << l << " " << k;
        }
    }
}

// Lines that cross: the earlier line stays a chain of mesh edges, and every point is a vertex of
// a full cover of the frame (the frame comes first here, as the lines must not cut it away).
TEST(Triangulator, CrossingFeatureLinesStillCoverTheFrame)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::vector<CFPoint>, bool>> lines;
    };
    const std::vector<Case> cases = {
        {"an X of two open lines", {{{{20, 20}, {100, 80}}, false}, {{{20, 80}, {100, 20}}, false}}},
        {"closing segments through a neighbour",
         {{{{26, 48}, {86, 78}, {136, 48}}, true}, {{{26, 64}, {86, 94}, {136, 64}}, true}}},
        {"a closed bow tie", {{{{20, 20}, {100, 80}, {100, 20}, {20, 80}}, true}}},
        {"a crossing line of two points", {{{{30, 30}, {90, 30}, {90, 70}}, false}, {{{60, 10}, {60, 50}}, false}}},
    };
    for (const Case& c : cases) {
        CFeatureLineArray lines;
        lines.push_back(Line({{0, 0}, {0, 120}, {160, 120}, {160, 0}}, true));
        for (const auto& [points, closed] : c.lines) {
            auto line = std::make_unique<CFeatureLine>();
            line->closed = closed ? 1 : 0;
            for (const CFPoint& p : points)
                line->points.Add(p);
            lines.push_back(std::move(line));
        }
        CMesh2D mesh;
        EXPECT_EQ(TriangulateLines(lines, {0, 0, 160, 120}, mesh), 0) << c.name;
        EXPECT_NEAR(MeshArea(mesh), 160.0 * 120.0, 1e-2) << c.name;
        const auto& first = lines[1]->points;
        // Checks the first segment of the first line after the frame, which is crossed in the X,
        // the bow tie and the last case. In the bow tie the crossing segment belongs to the same
        // line, so earlier segments must win within a line too.
        EXPECT_EQ(TrianglesOnEdge(mesh, VertexAt(mesh, first[0]), VertexAt(mesh, first[1])), 2) << c.name;
    }
}

TEST(Triangulator, ConcaveFeatureLinesInsideTheRectangle)
{
    // Star-shaped lines, open and closed, around the middle of the object rectangle.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int round = 0; round < 100; ++round) {
        CFeatureLineArray lines;
        lines.push_back(Line({{0, 0}, {0, 100}, {100, 100}, {100, 0}}, true));
        auto star = std::make_unique<CFeatureLine>();
        star->closed = round % 2;
        // Runs through 5 to 13 points.
        const int n = 5 + round % 9;
        for (int i = 0; i < n; ++i) {
            // The random part stays below 0.3 rad, less than the smallest step of 2 pi / 13, about
            // 0.48. The angles therefore keep rising and the line cannot cross itself.
            const double a = 2 * M_PI * i / n + unit(rng) * 0.3;
            // Radii alternate between 15 to 23 and 35 to 43, which makes the line concave and
            // keeps it within the 50 units to the frame.
            const double r = (i % 2 ? 15 : 35) + unit(rng) * 8;
            star->points.Add({static_cast<float>(50 + r * std::cos(a)), static_cast<float>(50 + r * std::sin(a))});
        }
        lines.push_back(std::move(star));
        CMesh2D mesh;
        EXPECT_EQ(TriangulateLines(lines, {0, 0, 100, 100}, mesh), 0) << "round " << round;
        EXPECT_NEAR(MeshArea(mesh), 10000.0, 1e-2) << "round " << round;
        // Every point used: 2 V - h - 2 triangles for V points, h of them on the hull.
        EXPECT_EQ(mesh.GetTriangleCount(), 2 * (n + 4) - 4 - 2) << "round " << round;
    }
}

namespace {

// The triangles' corner triples in order, hashed (FNV-1a).
uint64_t TriangleHash(const CTriangulator& t)
{
    // The hash depends on the vertex numbers, the order of the triangles and the corner each one
    // starts with. A change to any of these gives another value even if the same area is covered
    // in the same way.
    uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < t.GetTriangleCount(); ++i) {
        int32_t v[3];
        t.TriangleVertices(t.GetTriangle(i), v);
        for (int32_t x : v) {
            // Takes a whole index in one step. The cast keeps a negative number from filling the
            // upper 32 bits through sign extension.
            h ^= static_cast<uint32_t>(x);
            h *= 1099511628211ull;
        }
    }
    return h;
}

std::unique_ptr<CFeatureLine> Frame(float w, float h)
{
    // The order of the points gives a shoelace sum of -2wh, the negative sign that outlines need
    // here.
    return Line({{0, 0}, {0, h}, {w, h}, {w, 0}}, true);
}

} // namespace

// The blocking tests look only at the segments near the one they test; the triangles must be
// exactly those of testing every segment, which these hashes were taken from.
TEST(Triangulator, LargerInputsGiveTheTrianglesOfTheExhaustiveSweep)
{
    struct Case {
        const char* name;
        int triangles;
        uint64_t hash;
    };
    // The first two counts follow from 2 V - h - 2 with the 4 frame corners as hull: 604 points
    // give 1202 triangles and 166 points give 326.
    const Case cases[] = {{"waves", 1202, 787501621241897115ull},
                          {"face", 326, 12961321817470103559ull},
                          {"star", 182, 13230990239630749154ull}};
    for (const Case& c : cases) {
        CTriangulator t;
        const std::string name = c.name;
        if (name == "waves") {
            // 30 wavy open lines of 20 points across a 1024 x 768 frame.
            CFeatureLineArray lines;
            for (int l = 0; l < 30; ++l) {
                auto line = std::make_unique<CFeatureLine>();
                // The lines are 768 / 31, about 24.8, apart and swing by a fifth of that, about 5,
                // to either side, so neighbours do not meet.
                const float y = 768.0f * static_cast<float>(l + 1) / 31.0f;
                for (int k = 0; k < 20; ++k)
                    line->points.Add(CFPoint(1024.0f * (0.05f + 0.9f * static_cast<float>(k) / 19.0f),
                                             y + 0.2f * 768.0f / 31.0f * std::sin(static_cast<float>(k) * 0.7f)));
                lines.push_back(std::move(line));
            }
            // The frame goes in last here, and the hash belongs to that order: points of equal
            // height keep the order in which they were added.
            lines.push_back(Frame(1024, 768));
            t.Build(lines);
        } else if (name == "face") {
            // Closed ovals and open lines on whole coordinates, many of one height.
            CFeatureLineArray lines;
            for (int o = 0; o < 3; ++o) {
                auto line = std::make_unique<CFeatureLine>();
                line->closed = 1;
                // The centres are (120, 110), (280, 110) and (180, 200), far enough apart for
                // ovals of 40 by 25 not to touch.
                const float cx = 120.0f + 130.0f * static_cast<float>(o % 2) + 30.0f * static_cast<float>(o);
                const float cy = 110.0f + 90.0f * static_cast<float>(o / 2);
                for (int k = 0; k < 24; ++k) {
                    // The negative angle turns the ovals the same way round as the frame.
                    const float a = -2.0f * 3.14159265f * static_cast<float>(k) / 24.0f;
                    // Rounding puts many points at exactly the same height, so the result depends
                    // on how ties are ordered.
                    line->points.Add(CFPoint(std::round(cx + 40.0f * std::cos(a)), std::round(cy + 25.0f * std::sin(a))));
                }
                lines.push_back(std::move(line));
            }
            for (int l = 0; l < 6; ++l) {
                auto line = std::make_unique<CFeatureLine>();
                // The offset added to each height is 0, 2, 4, 6 or 8, less than the 10 between
                // lines, so a line stays clear of the next one.
                for (int k = 0; k < 15; ++k)
                    line->points.Add(CFPoint(static_cast<float>(20 + 25 * k), static_cast<float>(260 + 10 * l + ((k * 7 + l * 3) % 5) * 2)));
                lines.push_back(std::move(line));
            }
            lines.push_back(Frame(400, 360));
            t.Build(lines);
        } else {
            // A polygon of 200 points, every fifth pulled in.
            std::vector<CFPoint> points;
            for (int i = 0; i < 200; ++i) {
                // Forty of the points lie at radius 300 between neighbours at 500, which gives the
                // outline a notch at each. The negative angle again gives the winding that
                // outlines need.
                const double a = -2.0 * M_PI * i / 200, r = i % 5 == 0 ? 300.0 : 500.0;
                points.push_back(CFPoint(static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a))));
            }
            CPolygonNodeList polygons;
            polygons.push_back(Polygon(points));
            t.BuildFromPolygons(polygons);
        }
        t.Sweep();
        // No vertex may be left waiting. The count is compared before the hash because it tells
        // more about a failure than two unequal hashes do.
        EXPECT_EQ(t.GetWaitingCount(), 0) << c.name;
        EXPECT_EQ(t.GetTriangleCount(), c.triangles) << c.name;
        EXPECT_EQ(TriangleHash(t), c.hash) << c.name;
    }
}
