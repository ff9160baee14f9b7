/*
 * Checks curve lookup by x, in spline and in line mode, and the spline fit beneath it. The lookup
 * tests build a curve from points and compare single values, including those outside the points
 * and above the range. Others change the range, flip or copy the curve and look at the points or
 * at equality. The fit tests work on the raw control points, where they test the spline's
 * mathematical conditions instead of stored results.
 */
#include "geometry/CurveModel.h"
#include "geometry/SplineFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

CCurveModel MakeCurve(std::vector<CFPoint> points, int lineMode = 0)
{
    CCurveModel curve;
    curve.SetLineMode(lineMode);
    curve.SetPoints(points.data(), static_cast<int>(points.size()));
    return curve;
}

}  // namespace

TEST(CurveModel, EvaluatesInsideThePointsOnlyAndUnclamped)
{
    CCurveModel diagonal = MakeCurve({{0, 0}, {255, 255}});
    EXPECT_NEAR(diagonal.Evaluate(128.0f), 128.0f, 1e-3f);
    EXPECT_NEAR(diagonal.Evaluate(0.0f), 0.0f, 1e-4f);

    CCurveModel middle = MakeCurve({{20, 40}, {200, 100}});
    // Left of the first point the lookup gives 0, not the first point's y of 40; the same holds
    // right of the last point.
    EXPECT_EQ(middle.Evaluate(19.9f), 0.0f);
    EXPECT_EQ(middle.Evaluate(200.1f), 0.0f);

    // A spline that overshoots the range: the lookup gives the value as it is.
    CCurveModel overshoot = MakeCurve({{0, 0}, {40, 255}, {80, 255}, {255, 0}});
    float highest = 0.0f;
    // Both points at 40 and 80 have y 255, so a clamped lookup would give at most 255 here and the
    // check below would fail.
    for (float x = 40.0f; x <= 80.0f; x += 1.0f) highest = std::max(highest, overshoot.Evaluate(x));
    EXPECT_GT(highest, 255.0f);
}

TEST(CurveModel, LineModeIsThePolyline)
{
    CCurveModel line = MakeCurve({{0, 0}, {100, 50}, {200, 0}}, 1);
    EXPECT_FLOAT_EQ(line.Evaluate(50.0f), 25.0f);
    EXPECT_FLOAT_EQ(line.Evaluate(150.0f), 25.0f);
    // Three points make two lines, yet line mode reports a single segment.
    EXPECT_EQ(line.GetSegmentCount(), 1);
    // A vertical step yields its first y.
    CCurveModel step = MakeCurve({{0, 0}, {50, 10}, {50, 200}, {100, 200}}, 1);
    EXPECT_FLOAT_EQ(step.Evaluate(50.0f), 10.0f);
}

TEST(CurveModel, SetRangeRescalesThenClamps)
{
    // The points are deliberately in falling x order: rescaling must keep their order. 255 maps to
    // 10 + 255 * 100 / 255 = 110, and 0 maps to 10.
    CCurveModel curve = MakeCurve({{255, 0}, {0, 255}});
    curve.SetRange(10, 110, 10, 110);
    EXPECT_FLOAT_EQ(curve.Points()[0].x, 110.0f);
    EXPECT_FLOAT_EQ(curve.Points()[0].y, 10.0f);
    EXPECT_FLOAT_EQ(curve.Points()[1].x, 10.0f);
    EXPECT_FLOAT_EQ(curve.Points()[1].y, 110.0f);

    // The default curve's last point lies beyond 0..255 and ends on the new edge.
    CCurveModel defaults;
    defaults.SetRange(0, 100, 0, 100);
    EXPECT_FLOAT_EQ(defaults.Points()[3].x, 100.0f);
    EXPECT_NEAR(defaults.Points()[3].y, 180.0f * 100.0f / 255.0f, 1e-4f);
    EXPECT_FLOAT_EQ(defaults.GetXMax(), 100.0f);

    defaults.FlipY();
    // The flip mirrors y within the range: 60 was rescaled to about 23.5, and 100 - 23.5 gives
    // about 76.5.
    EXPECT_NEAR(defaults.Points()[1].y, 100.0f - 60.0f * 100.0f / 255.0f, 1e-4f);
}

TEST(CurveModel, ComparesAndCopies)
{
    CCurveModel a = MakeCurve({{0, 0}, {128, 30}, {255, 255}});
    CCurveModel b = a;
    EXPECT_TRUE(a == b);
    EXPECT_FLOAT_EQ(b.Evaluate(128.0f), 30.0f);
    b.SetLineMode(1);
    EXPECT_FALSE(a == b);
    // Assigning again restores the line mode, so the range is the only difference left for the
    // next comparison.
    b = a;
    b.SetRangeValues(0, 255, 0, 100);
    EXPECT_FALSE(a == b);
}

// The fit must be a natural C2 spline in its centripetal parameter: zero second derivative at
// both ends, equal second derivatives (per parameter squared) where pieces meet.
TEST(SplineFit, NaturalAndTwiceContinuous)
{
    const std::vector<CFPoint> p = {{0, 0}, {30, 80}, {100, 20}, {255, 255}};
    const int n = static_cast<int>(p.size());
    // Each of the n - 1 pieces adds two handles to the n points, so 4 points need 10 entries.
    // Point i sits at 3 * i, with its incoming handle before it and its outgoing one after it.
    std::vector<CFPoint> chain(3 * n - 2);
    FitSplinePoints(p.data(), n, chain.data());
    CBezierNodeArray nodes;
    FitSplineNodes(p.data(), n, nodes);
    ASSERT_EQ(nodes.GetSize(), n);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(chain[3 * i].x, p[i].x);
        if (i > 0) {
            EXPECT_EQ(chain[3 * i - 1].x, nodes[i].control1.x);
        }
        if (i < n - 1) {
            EXPECT_EQ(chain[3 * i + 1].y, nodes[i].control2.y);
        }
    }
    // A piece's parameter length is the square root of its chord, which is what makes the
    // parameter centripetal.
    auto h = [&](int i) { return std::sqrt(std::hypot(p[i + 1].x - p[i].x, p[i + 1].y - p[i].y)); };
    auto second = [&](int piece, bool atEnd, bool yAxis) {
        const CFPoint* c = &chain[3 * piece];
        auto v = [&](int k) { return yAxis ? static_cast<double>(c[k].y) : static_cast<double>(c[k].x); };
        // The second difference of three control points is the cubic's second derivative at that
        // end, up to a factor of 6. The factor can be dropped because values are only compared
        // with zero or with each other.
        const double d = atEnd ? v(1) - 2 * v(2) + v(3) : v(0) - 2 * v(1) + v(2);
        // Pieces have different parameter lengths, so their values can be compared only after
        // division by the length squared.
        return d / (h(piece) * h(piece));
    };
    for (bool yAxis : {false, true}) {
        EXPECT_NEAR(second(0, false, yAxis), 0.0, 1e-3);
        EXPECT_NEAR(second(n - 2, true, yAxis), 0.0, 1e-3);
        for (int i = 1; i < n - 1; ++i) EXPECT_NEAR(second(i - 1, true, yAxis), second(i, false, yAxis), 1e-3);
    }
}

TEST(SplineFit, ZeroChordStaysFinite)
{
    // The repeated point gives a piece of parameter length 0, and a plain division by it would
    // spread infinities or NaNs through the chain.
    const std::vector<CFPoint> p = {{0, 0}, {100, 50}, {100, 50}, {255, 255}};
    std::vector<CFPoint> chain(3 * p.size() - 2);
    FitSplinePoints(p.data(), static_cast<int>(p.size()), chain.data());
    for (const CFPoint& c : chain) EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y));

    CCurveModel curve = MakeCurve(p);
    // Steps of 0.5 land exactly on x = 100, where the empty piece lies.
    for (float x = 0.0f; x <= 255.0f; x += 0.5f) EXPECT_TRUE(std::isfinite(curve.Evaluate(x))) << x;
    EXPECT_NEAR(curve.Evaluate(100.0f), 50.0f, 1e-3f);
}
