/*
 * Feeds outlines to Bool_Engine and judges the results mainly by polygon count, signed area and
 * point sampling, which do not depend on the corner an outline starts at. A test sets the engine's
 * options, enters polygons with Add under GROUP_A or GROUP_B, runs Do_Operation and drains the
 * output with Results. The sign of an area carries meaning: result outers are negative and
 * separate holes positive.
 */
#include "platform/Bool_Engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Outline = std::vector<std::pair<double, double>>;

// With l < r and t < b this corner order has a positive SignedArea, +100 for Rect(0, 0, 10, 10),
// the opposite sign to the outers the engine returns.
Outline Rect(double l, double t, double r, double b) { return {{l, t}, {r, t}, {r, b}, {l, b}}; }

Outline Reversed(Outline o) { return Outline(o.rbegin(), o.rend()); }

// A failed ASSERT returns from this helper only; the calling test carries on without the polygon.
void Add(Bool_Engine& e, GroupType g, const Outline& o)
{
    ASSERT_TRUE(e.StartPolygonAdd(g));
    for (auto [x, y] : o)
        e.AddPoint(x, y);
    e.EndPolygonAdd();
}

std::vector<Outline> Results(Bool_Engine& e)
{
    std::vector<Outline> out;
    while (e.StartPolygonGet()) {
        Outline o;
        // The two getters below may run in either order, as C++ leaves argument order open, so
        // this relies on neither of them moving to the next point.
        while (e.PolygonHasMorePoints())
            o.emplace_back(e.GetPolygonXPoint(), e.GetPolygonYPoint());
        e.EndPolygonGet();
        out.push_back(std::move(o));
    }
    return out;
}

// Half the sum of x(i) y(i+1) - x(i+1) y(i).
double SignedArea(const Outline& o)
{
    double s = 0;
    for (size_t i = 0; i < o.size(); ++i) {
        auto [x0, y0] = o[i];
        // The modulo pairs the last point with the first, which closes the outline.
        auto [x1, y1] = o[(i + 1) % o.size()];
        s += x0 * y1 - x1 * y0;
    }
    return s / 2;
}

// Casts a ray towards larger x and flips on each edge it crosses, over all outlines together, so a
// hole cancels the outer around it.
bool EvenOddInside(const std::vector<Outline>& outlines, double px, double py)
{
    bool inside = false;
    for (const Outline& o : outlines)
        for (size_t i = 0, j = o.size() - 1; i < o.size(); j = i++) {
            auto [xi, yi] = o[i];
            auto [xj, yj] = o[j];
            // Comparing with > at both ends counts a corner shared by two edges consistently. It
            // also rejects horizontal edges before the division, so yj - yi is never zero there.
            if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi)
                inside = !inside;
        }
    return inside;
}

std::unique_ptr<Bool_Engine> MakeEngine(bool link, bool orientation)
{
    auto e = std::make_unique<Bool_Engine>();
    e->SetLinkHoles(link);
    e->SetOrientationEntryMode(orientation);
    return e;
}

} // namespace

TEST(BoolEngine, UnionAndDifferenceAreas)
{
    struct Case {
        const char* name;
        BOOL_OP op;
        std::vector<Outline> a, b;
        size_t polygons;
        double area;
    };
    // The expected areas are 100 + 100 - 25 = 175 for the overlap, 1 + 4 = 5 for the disjoint
    // squares and 100 - 25 = 75 for the cut corner. With orientation entry off, the reversed
    // square still adds its full 100.
    const std::vector<Case> cases = {
        {"overlapping squares", BOOL_OR, {Rect(0, 0, 10, 10)}, {Rect(5, 5, 15, 15)}, 1, 175},
        {"disjoint squares", BOOL_OR, {Rect(0, 0, 1, 1), Rect(3, 0, 5, 2)}, {}, 2, 5},
        {"both windings count filled", BOOL_OR, {Rect(0, 0, 10, 10), Reversed(Rect(20, 0, 30, 10))}, {}, 2, 200},
        {"difference cuts a corner", BOOL_A_SUB_B, {Rect(0, 0, 10, 10)}, {Rect(5, 5, 15, 15)}, 1, 75},
        {"difference of nothing", BOOL_A_SUB_B, {Rect(0, 0, 10, 10)}, {}, 1, 100},
        {"difference of everything", BOOL_A_SUB_B, {Rect(2, 2, 3, 3)}, {Rect(0, 0, 10, 10)}, 0, 0},
        {"unknown operation", BOOL_NON, {Rect(0, 0, 10, 10)}, {}, 0, 0},
    };
    for (const Case& c : cases) {
        auto e = MakeEngine(false, false);
        for (const Outline& o : c.a)
            Add(*e, GROUP_A, o);
        for (const Outline& o : c.b)
            Add(*e, GROUP_B, o);
        e->Do_Operation(c.op);
        auto res = Results(*e);
        EXPECT_EQ(res.size(), c.polygons) << c.name;
        double area = 0;
        for (const Outline& o : res) {
            // Outers come back with negative shoelace sum.
            EXPECT_LT(SignedArea(o), 0) << c.name;
            area -= SignedArea(o);
        }
        EXPECT_NEAR(area, c.area, 1e-6) << c.name;
    }
}

TEST(BoolEngine, LinkedHolesFormOneOutlineThatFillsAsARing)
{
    auto e = MakeEngine(true, false);
    Add(*e, GROUP_A, Rect(0, 0, 100, 80));
    // A 3 x 3 grid of holes, so later holes bridge past earlier ones.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            Add(*e, GROUP_B, Rect(10 + 30 * i, 10 + 25 * j, 25 + 30 * i, 20 + 25 * j));
    e->Do_Operation(BOOL_A_SUB_B);
    auto res = Results(*e);
    ASSERT_EQ(res.size(), 1u);
    // Each hole adds its corners, its first corner again and both ends of its bridge once more.
    EXPECT_GE(res[0].size(), 4u + 9 * 6);
    // Each hole is 15 by 10, leaving 8000 - 1350 = 6650. A bridge is walked there and back, so it
    // adds nothing to the sum.
    EXPECT_NEAR(-SignedArea(res[0]), 100 * 80 - 9 * 150, 1e-6);
    // No sample falls on a hole's edge: the x values end in 7 hundredths, and the y values are
    // either halves or 3, 8, 13 and so on, while the edges lie on multiples of 5.
    for (double y = 0.5; y < 80; y += 2.5)
        for (double x = 0.37; x < 100; x += 1.3) {
            bool inHole = false;
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    inHole |= x > 10 + 30 * i && x < 25 + 30 * i && y > 10 + 25 * j && y < 20 + 25 * j;
            ASSERT_EQ(EvenOddInside(res, x, y), !inHole) << x << "," << y;
        }
}

TEST(BoolEngine, UnlinkedHolesComeBackSeparately)
{
    auto e = MakeEngine(false, false);
    Add(*e, GROUP_A, Rect(0, 0, 10, 10));
    Add(*e, GROUP_B, Rect(3, 3, 6, 6));
    e->Do_Operation(BOOL_A_SUB_B);
    auto res = Results(*e);
    // Stops here on a wrong count, since the lines below index both outlines and expect the outer
    // before its hole.
    ASSERT_EQ(res.size(), 2u);
    EXPECT_NEAR(SignedArea(res[0]), -100, 1e-6);
    EXPECT_NEAR(SignedArea(res[1]), 9, 1e-6);
}

TEST(BoolEngine, OrientationEntryKeepsCountersAsHoles)
{
    // Without orientation entry the inner square is filled like the outer one, leaving one outline
    // of 100. With it, the opposite winding cuts a hole, and its +9 reduces the sum to 91.
    for (bool oriented : {false, true}) {
        auto e = MakeEngine(false, oriented);
        Add(*e, GROUP_A, Rect(0, 0, 10, 10));
        Add(*e, GROUP_A, Reversed(Rect(3, 3, 6, 6)));
        e->Do_Operation(BOOL_OR);
        auto res = Results(*e);
        double area = 0;
        for (const Outline& o : res)
            area -= SignedArea(o);
        EXPECT_NEAR(area, oriented ? 91 : 100, 1e-6);
        EXPECT_EQ(res.size(), oriented ? 2u : 1u);
    }
}

TEST(BoolEngine, InputRulesAndCoordinateGrid)
{
    Bool_Engine e;
    ASSERT_TRUE(e.StartPolygonAdd(GROUP_A));
    EXPECT_FALSE(e.StartPolygonAdd(GROUP_B)); // refused while a polygon is open
    e.AddPoint(0, 0);
    e.AddPoint(0.12345678, 0);
    e.AddPoint(NAN, 5);                    // skipped
    e.AddPoint(0.12345678, 0.5);
    EXPECT_TRUE(e.EndPolygonAdd());
    EXPECT_FALSE(e.AddPoint(1, 1));        // outside a polygon
    // Add does not look at what EndPolygonAdd returns, so a polygon with too few points passes
    // through it quietly.
    Add(e, GROUP_A, {{20, 20}, {30, 30}}); // two points: ignored
    e.Do_Operation(BOOL_OR);
    auto res = Results(e);
    ASSERT_EQ(res.size(), 1u);
    // Three points show that neither the NAN point nor the stray (1, 1) was kept.
    ASSERT_EQ(res[0].size(), 3u);
    bool found = false;
    // 0.12345678 comes back rounded to seven decimals. The two values differ by 2e-8, so the 1e-9
    // tolerance tells them apart.
    for (auto [x, y] : res[0])
        found |= std::abs(x - 0.1234568) < 1e-9 && y == 0.5;
    EXPECT_TRUE(found);
    EXPECT_FALSE(e.PolygonHasMorePoints());
}
