/*
 * Checks the least-squares style result of fitting cubic segments to a list of points by its
 * geometry. Straight input has known nodes and is compared exactly, while for arcs each input
 * point is measured against a dense sampling of the fitted path. Input that cannot be fitted is
 * run on nodes filled beforehand, so that a write to them would show. The lower-level segment fit
 * is also called directly, to see its -1 result.
 */
#include "geometry/CurveFit.h"
#include "geometry/CurveSampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

CFPointArray Points(std::initializer_list<CFPoint> list)
{
    CFPointArray a;
    for (const CFPoint& p : list) a.Add(p);
    return a;
}

// Nodes that a failed or empty fit must leave alone.
CBezierNodeArray Sentinel()
{
    // The node's point (-7, -7) and its selected flag occur in no input here, so finding them
    // afterwards shows that the array was not rewritten.
    CBezierNodeArray nodes;
    nodes.SetSize(1);
    nodes[0].point = CFPoint(-7.0f, -7.0f);
    nodes[0].selected = 1;
    return nodes;
}

// The smallest distance from p to the fitted path, by dense sampling.
float DistanceToPath(const CBezierNodeArray& nodes, const CFPoint& p)
{
    float best = 1e30f;
    // Fewer than two nodes give no segment, and the result stays at 1e30, so a tolerance check on
    // an empty fit fails instead of passing.
    for (int k = 0; k + 1 < nodes.GetSize(); ++k) {
        // A segment leaves its first node by control2 and enters the next by control1.
        const CFPoint seg[4] = {nodes[k].point, nodes[k].control2, nodes[k + 1].control1, nodes[k + 1].point};
        for (int i = 0; i <= 2000; ++i) {
            CFPoint q;
            CubicPointAt(q, seg, float(i) / 2000.0f);
            best = std::min(best, std::hypot(q.x - p.x, q.y - p.y));
        }
    }
    return best;
}

} // namespace

TEST(CurveFit, TwoPointsGiveOneStraightSegment)
{
    CBezierNodeArray nodes;
    FitBezierToPoints(Points({{0, 0}, {30, 0}}), nodes, 3.0f);
    ASSERT_EQ(nodes.GetSize(), 2);
    EXPECT_EQ(nodes[0].point, CFPoint(0, 0));
    EXPECT_EQ(nodes[0].control1, CFPoint(0, 0));
    // The inner handles lie at thirds of the chord: 30 / 3 = 10 from each end. The outer handles
    // stay on their nodes.
    EXPECT_EQ(nodes[0].control2, CFPoint(10, 0));
    EXPECT_EQ(nodes[1].control1, CFPoint(20, 0));
    EXPECT_EQ(nodes[1].point, CFPoint(30, 0));
    EXPECT_EQ(nodes[1].control2, CFPoint(30, 0));
    EXPECT_EQ(nodes[0].smooth, 1);
    EXPECT_EQ(nodes[1].smooth, 1);

    // Repeats of a point count once.
    CBezierNodeArray repeated;
    FitBezierToPoints(Points({{0, 0}, {0, 0}, {0, 0}, {30, 0}, {30, 0}}), repeated, 3.0f);
    ASSERT_EQ(repeated.GetSize(), 2);
    EXPECT_EQ(repeated[0].control2, CFPoint(10, 0));
    EXPECT_EQ(repeated[1].control1, CFPoint(20, 0));
}

TEST(CurveFit, NothingToFitLeavesTheNodes)
{
    // No point, one point, and three equal points that count as one: none of them gives a chord to
    // fit.
    const CFPointArray cases[] = {
        Points({}),
        Points({{5, 5}}),
        Points({{5, 5}, {5, 5}, {5, 5}}),
    };
    for (const CFPointArray& points : cases) {
        CBezierNodeArray nodes = Sentinel();
        FitBezierToPoints(points, nodes, 3.0f);
        ASSERT_EQ(nodes.GetSize(), 1);
        EXPECT_EQ(nodes[0].point, CFPoint(-7.0f, -7.0f));
        EXPECT_EQ(nodes[0].selected, 1);
    }
    // A failed fit (a negative error is refused) changes nothing either.
    CBezierNodeArray nodes = Sentinel();
    // These three points are distinct, so the refusal comes from the error value and not from the
    // input.
    FitBezierToPoints(Points({{0, 0}, {10, 0}, {10, 10}}), nodes, -1.0f);
    EXPECT_EQ(nodes.GetSize(), 1);
}

TEST(CurveFit, CollinearPointsGiveOneSegment)
{
    CFPointArray points;
    for (int i = 0; i < 20; ++i) points.Add(CFPoint(3.0f * float(i), 2.0f * float(i)));
    CBezierNodeArray nodes;
    FitBezierToPoints(points, nodes, 3.0f);
    ASSERT_EQ(nodes.GetSize(), 2);
    EXPECT_EQ(nodes[0].point, CFPoint(0, 0));
    // The last point is i = 19: (3 * 19, 2 * 19) = (57, 38).
    EXPECT_EQ(nodes[1].point, CFPoint(57, 38));
}

TEST(CurveFit, CircleStaysWithinTheTolerance)
{
    CFPointArray points;
    for (int i = 0; i < 200; ++i) {
        const double a = 2.0 * M_PI * i / 200.0;
        points.Add(CFPoint(float(100.0 + 80.0 * std::cos(a)), float(100.0 + 80.0 * std::sin(a))));
    }
    CBezierNodeArray nodes;
    FitBezierToPoints(points, nodes, 3.0f);
    ASSERT_GT(nodes.GetSize(), 2);
    // The error is compared as a squared distance, so 3.0 allows about 1.73 units. The extra 0.5
    // is slack on top of that.
    for (const CFPoint& p : points) EXPECT_LE(DistanceToPath(nodes, p), std::sqrt(3.0f) + 0.5f);

    // One segment cannot hold a circle: the budget of one is exhausted.
    std::vector<CDPoint> data, bezier(4 * 200);
    for (const CFPoint& p : points) data.emplace_back(p.x, p.y);
    EXPECT_EQ(FitCubicSegments(bezier.data(), data.data(), 200, 3.0, 1), -1);
    // A null output and a budget of 0x2000000 return the same -1 as a fit that runs out of
    // segments, so the result does not tell a caller the cause.
    EXPECT_EQ(FitCubicSegments(nullptr, data.data(), 200, 3.0, 10), -1);
    EXPECT_EQ(FitCubicSegments(bezier.data(), data.data(), 200, 3.0, 0x2000000u), -1);
}

TEST(CurveFit, OneSplitJoinsAlongACommonTangent)
{
    // A half circle is too much for one segment at this error: it splits once at its worst point
    // and both parts meet along the centre tangent.
    CFPointArray points;
    for (int i = 0; i < 60; ++i) {
        // Dividing by 59 puts the first and last of the 60 points exactly on the two ends of the
        // half circle.
        const double a = M_PI * i / 59.0;
        points.Add(CFPoint(float(100.0 * std::cos(a)), float(100.0 * std::sin(a))));
    }
    CBezierNodeArray nodes;
    FitBezierToPoints(points, nodes, 1.0f);
    // Three nodes are two segments, which means exactly one split.
    ASSERT_EQ(nodes.GetSize(), 3);
    for (const CPathNode& n : nodes) EXPECT_EQ(n.smooth, 1);
    for (const CFPoint& p : points) EXPECT_LE(DistanceToPath(nodes, p), 1.0f + 0.5f);
}
