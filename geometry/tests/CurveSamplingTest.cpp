#include "geometry/BezierPath.h"
#include "geometry/CurveSampling.h"
#include "geometry/PathSampler.h"
#include "geometry/SegmentSampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const CFPoint kStraight[4] = {{0.0f, 0.0f}, {10.0f, 0.0f}, {20.0f, 0.0f}, {30.0f, 0.0f}};
// A quarter circle of radius 100 with the usual handle length of 0.5523 r.
const CFPoint kQuarter[4] = {{100.0f, 0.0f}, {100.0f, 55.23f}, {55.23f, 100.0f}, {0.0f, 100.0f}};

CPathNode Node(float x, float y, float h1x, float h1y, float h2x, float h2y)
{
    CPathNode n;
    n.point = CFPoint(x, y);
    n.control1 = CFPoint(h1x, h1y);
    n.control2 = CFPoint(h2x, h2y);
    return n;
}

} // namespace

TEST(CurveSampling, StraightSegmentGivesItsMidpointOnly)
{
    CPathSampleArray samples;
    CPathPointArray lengths;
    SampleSegmentAndLengths(kStraight, samples, lengths);
    ASSERT_EQ(samples.GetSize(), 3);
    EXPECT_EQ(samples[1].point, CFPoint(15.0f, 0.0f));
    EXPECT_EQ(samples[1].segment, -1);
    const float expected[3][2] = {{0.0f, 0.0f}, {15.0f, 0.5f}, {30.0f, 1.0f}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(lengths[i].length, expected[i][0]);
        EXPECT_FLOAT_EQ(lengths[i].t, expected[i][1]);
    }
    // The ends of the table give the ends of the parameter range.
    EXPECT_FLOAT_EQ(FindSampleInterval(lengths, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(FindSampleInterval(lengths, 30.0f), 1.0f);
    EXPECT_FLOAT_EQ(FindSampleInterval(lengths, 7.5f), 0.25f);
}

TEST(CurveSampling, FinerFlatnessMoreThanDoublesTheSamples)
{
    CPathSampleArray coarse, fine;
    SubdivideSegment(kQuarter, coarse);
    const float saved = SegmentFlatness;
    SegmentFlatness = 0.01f;
    SubdivideSegment(kQuarter, fine);
    SegmentFlatness = saved;
    EXPECT_GT(fine.GetSize(), 2 * coarse.GetSize());
    // Every sample lies on the curve at its parameter, in increasing t.
    for (int i = 0; i < fine.GetSize(); ++i) {
        CFPoint p;
        CubicPointAt(p, kQuarter, fine[i].t);
        EXPECT_NEAR(p.x, fine[i].point.x, 1e-3f);
        EXPECT_NEAR(p.y, fine[i].point.y, 1e-3f);
        if (i > 0) {
            EXPECT_GT(fine[i].t, fine[i - 1].t);
        }
    }
}

TEST(CurveSampling, PathSamplerJoinsItsSegments)
{
    // Two nodes give exactly the samples of their one segment, marked segment 0.
    CBezierNodeArray two;
    two.Add(Node(100.0f, 0.0f, 100.0f, 0.0f, 100.0f, 55.23f));
    two.Add(Node(0.0f, 100.0f, 55.23f, 100.0f, 0.0f, 100.0f));
    const CPathSampler path(two);
    const CSegmentSampler segment(kQuarter);
    ASSERT_EQ(path.GetSamples().GetSize(), segment.GetSamples().GetSize());
    for (int i = 0; i < path.GetSamples().GetSize(); ++i) {
        EXPECT_EQ(path.GetSamples()[i].point, segment.GetSamples()[i].point);
        EXPECT_EQ(path.GetSamples()[i].segment, 0);
    }
    EXPECT_FLOAT_EQ(path.GetTotalLength(), segment.GetTotalLength());

    // At the node shared by two segments the point is the node's.
    CBezierNodeArray three;
    three.Add(Node(0.0f, 0.0f, 0.0f, 0.0f, 10.0f, 0.0f));
    three.Add(Node(30.0f, 0.0f, 20.0f, 0.0f, 30.0f, 10.0f));
    three.Add(Node(30.0f, 30.0f, 30.0f, 20.0f, 30.0f, 30.0f));
    const CPathSampler corner(three);
    CFPoint p;
    corner.GetPointAtLength(p, 30.0f);
    EXPECT_FLOAT_EQ(p.x, 30.0f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    EXPECT_FLOAT_EQ(corner.GetTotalLength(), 60.0f);
    RECT r;
    corner.GetBounds(r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 30);
    EXPECT_EQ(r.bottom, 30);
}

TEST(CurveSampling, TangentOfCollapsedVerticalSegmentPointsDown)
{
    const CFPoint down[4] = {{5.0f, 0.0f}, {5.0f, 0.0f}, {5.0f, 40.0f}, {5.0f, 40.0f}};
    const CFPoint up[4] = {{5.0f, 40.0f}, {5.0f, 40.0f}, {5.0f, 0.0f}, {5.0f, 0.0f}};
    const CFPoint slanted[4] = {{0.0f, 0.0f}, {0.0f, 0.0f}, {3.0f, 4.0f}, {3.0f, 4.0f}};
    CFPoint t;
    BezierTangent(t, down, 0.3f);
    EXPECT_EQ(t, CFPoint(0.0f, 1.0f));
    BezierTangent(t, up, 0.3f);
    EXPECT_EQ(t, CFPoint(0.0f, 1.0f));
    BezierTangent(t, slanted, 0.5f);
    EXPECT_EQ(t, CFPoint(3.0f, 4.0f));
    BezierTangent(t, kQuarter, 0.0f);
    EXPECT_FLOAT_EQ(t.x, 0.0f);
    EXPECT_FLOAT_EQ(t.y, 3.0f * 55.23f);
}

TEST(CurveSampling, ValueCurveWithLevelHandlesIsLinear)
{
    // Level handles at both keys would ease in and out as a curve; the value runs straight.
    const CFPoint eased[4] = {{0.0f, 0.0f}, {8.0f, 0.0f}, {2.0f, 10.0f}, {10.0f, 10.0f}};
    EXPECT_FLOAT_EQ(EvaluateValueCurve(eased, 2), 2.0f);
    EXPECT_FLOAT_EQ(EvaluateValueCurve(eased, 7), 7.0f);
    // A curve that is not level is evaluated where its x equals the frame.
    const CFPoint line[4] = {{0.0f, 0.0f}, {10.0f, 5.0f}, {20.0f, 10.0f}, {30.0f, 15.0f}};
    EXPECT_NEAR(EvaluateValueCurve(line, 12), 6.0f, 0.01f);
}

TEST(CurveSampling, DegenerateInputStaysFinite)
{
    // Two keys on one frame.
    const CFPoint sameFrame[4] = {{5.0f, 1.0f}, {5.0f, 1.0f}, {5.0f, 3.0f}, {5.0f, 3.0f}};
    EXPECT_FLOAT_EQ(EvaluateValueCurve(sameFrame, 5), 1.0f);

    // A segment of one point samples to that point at every length.
    const CFPoint dot[4] = {{4.0f, 4.0f}, {4.0f, 4.0f}, {4.0f, 4.0f}, {4.0f, 4.0f}};
    const CSegmentSampler sampler(dot);
    CFPoint p(-1.0f, -1.0f);
    sampler.GetPointAtLength(p, 0.0f);
    EXPECT_EQ(p, CFPoint(4.0f, 4.0f));
    EXPECT_FALSE(std::isnan(FindSampleInterval(sampler.GetLengths(), 0.0f)));

    // With one length entry the single sample, with none nothing.
    CBezierNodeArray one;
    one.SetSize(1);
    const CPathSampler empty(one);
    p = CFPoint(7.0f, 8.0f);
    empty.GetPointAtLength(p, 3.0f);
    EXPECT_EQ(p, CFPoint(7.0f, 8.0f));
    EXPECT_EQ(empty.GetTotalLength(), 0.0f);

    // Damaged coordinates end the recursion.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const CFPoint broken[4] = {{0.0f, 0.0f}, {nan, 1.0f}, {inf, -inf}, {1e30f, 3.0f}};
    CPathSampleArray samples;
    SubdivideSegment(broken, samples);
    EXPECT_GE(samples.GetSize(), 1);
    (void)EvaluateCurveAt(broken, 1.0f);

    // Huge finite coordinates end at the sample budget (what a canvas could show many times
    // over), still in increasing t.
    const CFPoint huge[4] = {{0.0f, 0.0f}, {1e30f, -1e30f}, {-1e30f, 1e30f}, {0.0f, 0.0f}};
    CPathSampleArray many;
    SubdivideSegment(huge, many);
    EXPECT_LE(many.GetSize(), 1 << 12);
    for (int i = 1; i < many.GetSize(); ++i) ASSERT_GT(many[i].t, many[i - 1].t);
}

TEST(CurveSampling, AWholePathOfHugeSegmentsStaysWithinItsBudget)
{
    // A damaged file's path: thousands of segments whose handles lie far past any canvas. Each
    // segment alone stops at its own bound; together they stop at the path's, and the segments
    // past it are taken as chords, so the path still ends at its last node.
    CBezierPath path;
    const int nodes = 600;
    for (int i = 0; i < nodes; ++i) {
        const float s = (i % 2 == 0) ? 1e30f : -1e30f;
        const CFPoint handles[2] = {{-s, s}, {s, -s}};
        path.AddNode(static_cast<float>(i), 0.0f, handles);
    }
    CFPointArray flat;
    path.Flatten(flat);
    EXPECT_LE(flat.GetSize(), (1 << 20) + 4 * nodes);
    EXPECT_GE(flat.GetSize(), nodes);
    EXPECT_EQ(flat[flat.GetSize() - 1], CFPoint(static_cast<float>(nodes - 1), 0.0f));
}
