/*
 * Tests union and subtraction of polygon lists, and the outline clean-up of CAreaPolygon. The
 * boolean operations rewrite the list they are given, so each case builds its own list, runs one
 * operation on it and then measures what is left by polygon count and signed area. Rect yields a
 * positive shoelace sum while results are expected to carry a negative one for outers, which is
 * why Covered is meant for results and not for inputs. One result is also filled into a mask to
 * confirm the area pixel by pixel.
 */
#include "geometry/RegionBooleans.h"

#include "geometry/MaskImage.h"
#include "geometry/SpanFiller.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::unique_ptr<CAreaPolygon> Area(const std::vector<CFPoint>& points)
{
    return std::make_unique<CAreaPolygon>(points.data(), static_cast<int>(points.size()));
}

std::vector<CFPoint> Rect(float l, float t, float r, float b) { return {{l, t}, {r, t}, {r, b}, {l, b}}; }

std::vector<CFPoint> Reversed(std::vector<CFPoint> p) { return {p.rbegin(), p.rend()}; }

// Signed area, with the modulo closing the ring from the last point to the first. With y pointing
// down, Rect(0, 0, 10, 10) gives +100 and its reverse -100. An empty polygon gives 0 because the
// loop never runs.
double Shoelace(const CPolygonNode& p)
{
    double s = 0;
    for (size_t i = 0; i < p.points.size(); ++i) {
        const CFPoint& a = p.points[i];
        const CFPoint& b = p.points[(i + 1) % p.points.size()];
        s += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return s / 2;
}

// Total covered area: outers run with negative shoelace sums, holes with positive ones.
double Covered(const CAreaPolygonList& list)
{
    double a = 0;
    for (const auto& p : list)
        a -= Shoelace(*p);
    return a;
}

CAreaPolygonList List(std::initializer_list<std::vector<CFPoint>> polygons)
{
    CAreaPolygonList list;
    for (const auto& p : polygons)
        list.push_back(Area(p));
    return list;
}

} // namespace

TEST(RegionBooleans, SubtractFromTheCanvasInvertsTheSelection)
{
    const auto canvas = Area(Rect(0, 0, 100, 80));
    CAreaPolygonList empty;
    // The list names what is taken away and receives the remainder, so an empty list comes back
    // holding the whole canvas.
    SubtractPolygons(empty, *canvas);
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0]->GetCount(), 4);
    EXPECT_DOUBLE_EQ(Covered(empty), 8000.0);

    auto list = List({Rect(30, 20, 60, 50)});
    SubtractPolygons(list, *canvas);
    // One outline with the hole joined in by a level bridge.
    ASSERT_EQ(list.size(), 1u);
    // Four canvas corners, four hole corners and three points for the bridge: its foot on the
    // canvas side twice and the hole corner it reaches a second time. Walked both ways, the bridge
    // adds no area.
    EXPECT_EQ(list[0]->GetCount(), 11);
    EXPECT_NEAR(Covered(list), 8000.0 - 900.0, 1e-3);

    CFPointArray points;
    for (const CFPoint& p : list[0]->points)
        points.Add(p);
    CMaskImage mask(0, 0, 100, 80);
    FillPolygonsToMask({&points}, &mask);
    int set = 0;
    for (int i = 0; i < 100 * 80; ++i)
        set += mask.bits[i] == 255;
    // Edges on whole coordinates leave no partly covered pixels, so the count of full ones must
    // match the area exactly.
    EXPECT_EQ(set, 8000 - 900);
    EXPECT_EQ(mask.bits[35 * 100 + 45], 0);    // in the hole
    EXPECT_EQ(mask.bits[10 * 100 + 10], 255);  // in the ring
    EXPECT_EQ(mask.bits[60 * 100 + 45], 255);
}

TEST(RegionBooleans, UnionsAndTheirGroups)
{
    const std::vector<CFPoint> twoPoints = {{200, 200}, {300, 300}};
    struct Case {
        const char* name;
        int op; // 0 UnionPolygons, 1 UnionPolygonGroups, 2 SubtractPolygons from a
        CAreaPolygonList list;
        int groupB;
        size_t polygons;
        double area;
    };
    std::vector<Case> cases;
    // The squares overlap in a 5 x 5 corner: 100 + 100 - 25 = 175. The separate unit square
    // further down makes 176, and the 12 x 2 strip adds 24 less the 2 x 2 it shares with the first
    // square, hence 20. The two-point outline encloses nothing and must leave the results
    // unchanged.
    cases.push_back({"two squares", 0, List({Rect(0, 0, 10, 10), Rect(5, 5, 15, 15)}), 0, 1, 175});
    cases.push_back({"two squares and a line", 0, List({Rect(0, 0, 10, 10), twoPoints, Rect(5, 5, 15, 15)}), 0, 1, 175});
    cases.push_back({"group A alone", 1, List({Rect(0, 0, 10, 10), Rect(5, 5, 15, 15), Rect(40, 0, 41, 1)}), 0, 2, 176});
    cases.push_back({"groups A and B", 1, List({Rect(0, 0, 10, 10), Rect(5, 5, 15, 15), Rect(8, 0, 20, 2)}), 1, 1, 175 + 20});
    cases.push_back({"groups with a line", 1, List({Rect(0, 0, 10, 10), twoPoints, Rect(5, 5, 15, 15)}), 1, 1, 175});
    // The 5 x 5 square sits in the corner of the 20 x 20 one, so the rest is a single outline
    // without a hole.
    cases.push_back({"subtract with a line", 2, List({Rect(0, 0, 5, 5), twoPoints}), 0, 1, 400 - 25});
    const auto a = Area(Rect(0, 0, 20, 20));
    for (Case& c : cases) {
        if (c.op == 0)
            UnionPolygons(c.list);
        else if (c.op == 1)
            UnionPolygonGroups(c.list, c.groupB);
        else
            SubtractPolygons(c.list, *a);
        EXPECT_EQ(c.list.size(), c.polygons) << c.name;
        EXPECT_NEAR(Covered(c.list), c.area, 1e-3) << c.name;
    }
}

TEST(RegionBooleans, OrientedUnionKeepsCounters)
{
    // An outline with an inner outline running the other way, like a glyph's "o".
    auto plain = List({Rect(0, 0, 10, 10), Reversed(Rect(3, 3, 6, 6))});
    UnionPolygonGroups(plain, 0);
    ASSERT_EQ(plain.size(), 1u);
    // The plain union ignores direction, so the inner outline is swallowed by the outer one.
    EXPECT_NEAR(Covered(plain), 100, 1e-3);

    auto oriented = List({Rect(0, 0, 10, 10), Reversed(Rect(3, 3, 6, 6))});
    UnionPolygonGroupsOriented(oriented, 0);
    ASSERT_EQ(oriented.size(), 1u);
    // Here the reversed 3 x 3 inner outline stays a hole, 100 - 9 = 91. The list still has one
    // polygon, so the hole is joined into the outer outline.
    EXPECT_NEAR(Covered(oriented), 91, 1e-3);
}

TEST(AreaPolygon, GetOrientation)
{
    struct Case {
        const char* name;
        std::vector<CFPoint> points;
        int orientation;
    };
    // An answer of 1 also stands for outlines that decide nothing. The sliver in the fifth case
    // has a tiny positive shoelace sum, like Rect, yet 1 is expected since its x differences fall
    // under the tolerance.
    const std::vector<Case> cases = {
        {"clockwise on screen", Rect(0, 0, 10, 10), 2},
        {"counter-clockwise on screen", Reversed(Rect(0, 0, 10, 10)), 1},
        // The neighbours of the top point share x; the next pair out decides.
        {"decided by the second pair", {{5, 0}, {5, 2}, {9, 8}, {1, 8}, {5, 2.00001f}}, 2},
        {"flat top", {{0, 5}, {2, 0}, {4, 0}, {4, 5}}, 2},
        {"differences below 0.0001", {{0, 0}, {0.00005f, 5}, {0, 10}, {0.00004f, 5}}, 1},
        {"no points", {}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Area(c.points)->GetOrientation(), c.orientation) << c.name;
}

TEST(AreaPolygon, ReverseSwapsRecordsEndForEnd)
{
    // One even and one odd count, because only an odd one has a middle record. With n = 4, the
    // record {30, 31} of point 3 moves to index 0 and becomes {31, 30}: walking the other way
    // swaps its two ends.
    for (int n : {4, 5}) {
        std::vector<CFPoint> points;
        for (int i = 0; i < n; ++i)
            points.push_back({static_cast<float>(i), 0});
        auto p = Area(points);
        for (int i = 0; i < n; ++i)
            p->records.push_back({10 * i, 10 * i + 1, points[i]});
        p->Reverse();
        for (int i = 0; i < n; ++i) {
            const int from = n - 1 - i;
            EXPECT_EQ(p->points[i].x, from);
            EXPECT_EQ(p->records[i].point.x, from) << n;
            if (n % 2 == 1 && i == n / 2) {
                EXPECT_EQ(p->records[i].first, 10 * from);  // the middle record stays as it is
                EXPECT_EQ(p->records[i].second, 10 * from + 1);
            } else {
                EXPECT_EQ(p->records[i].first, 10 * from + 1) << n << " " << i;
                EXPECT_EQ(p->records[i].second, 10 * from) << n << " " << i;
            }
        }
    }
}

TEST(AreaPolygon, CleanUpOfFreshOutlines)
{
    // Exact repeats go, the closing point included; records follow the points they belong to.
    auto p = Area({{0, 0}, {0, 0}, {10, 0}, {10, 10}, {10, 10.001f}, {0, 0}});
    // Each record carries the index of its point, so a record that drifts from its point shows up
    // in the checks below.
    for (int i = 0; i < p->GetCount(); ++i)
        p->records.push_back({i, -i, p->points[i]});
    // With a tolerance of 0 the point 0.001 away survives. Points 0, 1 and 5 are all (0, 0); the
    // one kept is 5, so the outline now starts at (10, 0).
    p->RemoveNearDuplicates(0);
    ASSERT_EQ(p->GetCount(), 4);
    const std::vector<CFPoint> kept = {{10, 0}, {10, 10}, {10, 10.001f}, {0, 0}};
    const std::vector<int> keptFrom = {2, 3, 4, 5};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p->points[i], kept[i]);
        EXPECT_EQ(p->records[i].first, keptFrom[i]);
        EXPECT_EQ(p->records[i].second, -keptFrom[i]);
    }
    // A repeat of the first point at the end goes too.
    auto closing = Area({{0, 0}, {5, 0}, {5, 5}, {0, 0}, {0, 0}});
    closing->RemoveNearDuplicates(0);
    EXPECT_EQ(closing->GetCount(), 3);

    // Simplify drops the middle points of a straight run, and points with coinciding line
    // points; nothing to drop gives false.
    auto run = Area({{0, 0}, {5, 0.1f}, {10, 0}, {15, -0.1f}, {20, 0}, {20, 20}, {0, 20}});
    EXPECT_TRUE(run->Simplify(0.2f));
    EXPECT_EQ(run->points, (std::vector<CFPoint>{{0, 0}, {20, 0}, {20, 20}, {0, 20}}));
    EXPECT_FALSE(run->Simplify(0.2f));
    // Both neighbours of (5, 5) are (0, 0), so there is no line to measure its distance from.
    auto spike = Area({{0, 0}, {5, 5}, {0, 0}, {9, 0}, {9, 9}});
    EXPECT_TRUE(spike->Simplify(0.2f));
    EXPECT_EQ(spike->GetCount(), 3);

    EXPECT_FLOAT_EQ(DistanceToLine({5, 3}, {0, 0}, {10, 0}), 3.0f);
    // NaN compares false with every number, so a caller testing a distance against a limit has to
    // allow for coinciding line points.
    EXPECT_TRUE(std::isnan(DistanceToLine({5, 3}, {1, 1}, {1, 1})));
}
