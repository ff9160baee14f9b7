#include "geometry/PathLength.h"
#include "geometry/PathMapper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const CFPoint kLine[4] = {{0.0f, 0.0f}, {100.0f / 3.0f, 0.0f}, {200.0f / 3.0f, 0.0f}, {100.0f, 0.0f}};

} // namespace

TEST(PathLength, StraightSegmentMeasuresItsChord)
{
    EXPECT_NEAR(SegmentLength(kLine), 100.0f, 1e-3f);
    // The bisection stops at sub-curves inside a 2 x 2 box: 2 units of 100 either way.
    EXPECT_NEAR(ParamAtLengthFraction(kLine, 0.5f), 0.5f, 0.02f);
    EXPECT_NEAR(ParamAtLengthFraction(kLine, 0.25f), 0.25f, 0.02f);

    const CFPoint polygon[7] = {kLine[0], kLine[1], kLine[2], kLine[3],
                                {100.0f, 100.0f / 3.0f}, {100.0f, 200.0f / 3.0f}, {100.0f, 100.0f}};
    EXPECT_NEAR(PathLength(polygon, 7), 200.0f, 1e-3f);
    EXPECT_EQ(PathLength(polygon, 1), 0.0f);
    EXPECT_EQ(PathLength(polygon, 3), 0.0f);
}

TEST(PathLength, RectangleMapsAcrossThePath)
{
    // Two straight segments along the x axis, 200 long; a rectangle 50 wide and 20 high.
    const CFPoint path[7] = {{0, 0}, {100.0f / 3.0f, 0}, {200.0f / 3.0f, 0}, {100, 0},
                             {400.0f / 3.0f, 0}, {500.0f / 3.0f, 0}, {200, 0}};
    const float lengths[3] = {0.0f, 100.0f, 200.0f};
    CFRect r;
    r.Set(0.0f, 0.0f, 50.0f, 20.0f);
    struct Case {
        CFPoint in, out;
    };
    const Case cases[] = {
        {{0, 10}, {0, 0}},       // left edge, middle line: the start of the path
        {{50, 10}, {200, 0}},    // right edge: the end
        {{25, 10}, {100, 0}},    // the middle
        {{25, 0}, {100, -10}},   // top edge: half a height to the left of travel
        {{25, 20}, {100, 10}},   // bottom edge: half a height to the right
        {{37.5f, 15}, {150, 5}},
    };
    for (const Case& c : cases) {
        CFPoint out;
        MapPointOntoPath(out, 2, lengths, path, c.in, r);
        EXPECT_NEAR(out.x, c.out.x, 2.5f) << c.in.x << "," << c.in.y;
        EXPECT_NEAR(out.y, c.out.y, 1e-3f) << c.in.x << "," << c.in.y;
    }

    // A path going down the screen puts the lower half on its right, which is -x.
    const CFPoint down[4] = {{0, 0}, {0, 10}, {0, 20}, {0, 30}};
    CFPoint out;
    MapToSegmentOffset(out, down, CFPoint(0.5f, 0.5f), 20.0f);
    EXPECT_NEAR(out.x, -10.0f, 1e-4f);
    EXPECT_NEAR(out.y, 15.0f, 1e-4f);
}

TEST(PathLength, DegenerateInputStaysFinite)
{
    // A path without length maps onto the start of its first segment.
    const CFPoint dot[4] = {{3, 4}, {3, 4}, {3, 4}, {3, 4}};
    const float zero[2] = {0.0f, 0.0f};
    CFRect r;
    r.Set(0.0f, 0.0f, 10.0f, 10.0f);
    CFPoint out;
    MapPointOntoPath(out, 1, zero, dot, CFPoint(5.0f, 5.0f), r);
    EXPECT_EQ(out, CFPoint(3.0f, 4.0f));

    // A half without length ends the bisection in its middle.
    EXPECT_EQ(FindParamAtLength(0.5f, 0.0f, dot, 0.0f, 0.0f, 1.0f), 0.5f);

    // Non-finite control points end the recursion.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const CFPoint broken[4] = {{0, 0}, {nan, 0}, {1e30f, -1e30f}, {5, 5}};
    (void)FindParamAtLength(0.5f, 10.0f, broken, 1.0f, 0.0f, 1.0f);

    // A segment wider than floats resolve pixels (only damaged files hold one) is taken as found
    // in its middle: searching it level by level cost seconds for every point of a text on it.
    const CFPoint huge[4] = {{0, 0}, {3e12f, 1e12f}, {-3e12f, 2e12f}, {1e12f, 0}};
    EXPECT_EQ(FindParamAtLength(0.2f, SegmentLength(huge), huge, 1.0f, 0.0f, 1.0f), 0.5f);

    // No direction, no offset.
    const CFPoint still[4] = {{1, 1}, {1, 1}, {1, 1}, {1, 1}};
    MapToSegmentOffset(out, still, CFPoint(0.5f, 0.0f), 10.0f);
    EXPECT_EQ(out, CFPoint(1.0f, 1.0f));
}

TEST(PathLength, PathMapperOwnsItsArraysAndMapsOntoThePath)
{
    CPathMapper mapper;
    std::unique_ptr<float[]> lengths(new float[2]{0.0f, 100.0f});
    std::unique_ptr<CFPoint[]> points(new CFPoint[4]{{0, 50}, {0, 50 + 100.0f / 3.0f}, {0, 50 + 200.0f / 3.0f}, {0, 150}});
    const float* keptLengths = lengths.get();
    mapper.SetPath(1, std::move(lengths), std::move(points), RECT{0, 0, 10, 4});
    EXPECT_EQ(mapper.GetLengths(), keptLengths);
    CFPoint out;
    mapper.Map(out, CFPoint(5.0f, 2.0f));
    EXPECT_NEAR(out.x, 0.0f, 1e-4f);
    EXPECT_NEAR(out.y, 100.0f, 2.5f);
    // Setting a new path frees the old arrays (the sanitizer build checks the frees).
    mapper.SetPath(1, std::unique_ptr<float[]>(new float[2]{0.0f, 1.0f}),
                   std::unique_ptr<CFPoint[]>(new CFPoint[4]{{0, 0}, {0, 0}, {1, 0}, {1, 0}}), RECT{0, 0, 1, 1});
    EXPECT_NE(mapper.GetLengths(), nullptr);
    std::unique_ptr<CQuadMapper> owned = std::make_unique<CPathMapper>();
    owned.reset();  // deleted through its base
}

TEST(PathLength, SplitsASegmentAtAShareOfItsLength)
{
    CFPoint left[3], right[3];
    SplitSegmentAtLength(kLine, 0.25f, left, right);
    EXPECT_NEAR(left[2].x, 25.0f, 0.2f);
    EXPECT_NEAR(left[2].y, 0.0f, 1e-5f);
    EXPECT_EQ(left[2], right[0]);
    // The parts stay straight with their handles in order along the line.
    EXPECT_LT(left[0].x, left[1].x);
    EXPECT_LT(right[1].x, right[2].x);
}

TEST(PathLength, SplitsAPolygonAtAShareOfItsLength)
{
    const CFPoint path[7] = {{0, 0}, {100.0f / 3.0f, 0}, {200.0f / 3.0f, 0}, {100, 0},
                             {100, 100.0f / 3.0f}, {100, 200.0f / 3.0f}, {100, 100}};
    std::unique_ptr<CFPoint[]> first, second;
    int firstCount = 0, secondCount = 0;

    // At 0: a point-sized first part at the start, the whole path after it.
    SplitPathAtLength(path, 7, 0.0f, first, firstCount, second, secondCount);
    ASSERT_EQ(firstCount, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(first[i], path[0]);
    ASSERT_EQ(secondCount, 7);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(second[i], path[i]);

    // At 1: the whole path, then a point-sized part at the end (up to the two length measures).
    SplitPathAtLength(path, 7, 1.0f, first, firstCount, second, secondCount);
    ASSERT_EQ(firstCount, 7);
    ASSERT_EQ(secondCount, 4);
    for (int i = 0; i < 7; ++i) {
        EXPECT_NEAR(first[i].x, path[i].x, 0.5f);
        EXPECT_NEAR(first[i].y, path[i].y, 0.5f);
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(second[i].x, 100.0f, 0.5f);
        EXPECT_NEAR(second[i].y, 100.0f, 0.5f);
    }

    // At 0.5 of two equal segments: at their joint.
    SplitPathAtLength(path, 7, 0.5f, first, firstCount, second, secondCount);
    ASSERT_EQ(firstCount, 4);
    ASSERT_EQ(secondCount, 7);
    EXPECT_NEAR(first[3].x, 100.0f, 0.5f);
    EXPECT_NEAR(first[3].y, 0.0f, 0.5f);
    EXPECT_EQ(first[3], second[0]);
    EXPECT_EQ(second[6], path[6]);
}

TEST(PathLength, TinySegmentsGiveTheirStart)
{
    // The first segment holds 0.05 of 100.05: a place inside it maps onto its start.
    const float lengths[3] = {0.0f, 0.05f, 100.05f};
    int segment = -1;
    float share = -1.0f;
    FindSegmentAtFraction(2, lengths, 0.0002f, segment, share);
    EXPECT_EQ(segment, 0);
    EXPECT_EQ(share, 0.0f);
    FindSegmentAtFraction(2, lengths, 0.5f, segment, share);
    EXPECT_EQ(segment, 1);
    EXPECT_NEAR(share, (0.5f - 0.05f / 100.05f) / (1.0f - 0.05f / 100.05f), 1e-5f);
}
