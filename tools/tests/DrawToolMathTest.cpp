/*
 * Checks the arithmetic behind the drawing tools: zoom steps, drag sizes and star outlines. The
 * step and drag functions take plain values, so their cases are rows of input and expected result.
 * The wheel step works on the shared view transform instead, so its test saves the zoom and puts
 * it back. The star test builds one outline by two routes and compares them node by node.
 */
#include "geometry/BezierPath.h"
#include "model/Ellipse.h"
#include "model/Scene.h"
#include "model/Comandmanger.h"
#include "model/Star.h"
#include "geometry/ViewTransform.h"
#include "tools/ShapeDrag.h"
#include "tools/StarGeometry.h"
#include "tools/ZoomSteps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The steps are the results of successive calls, not separate inputs.
struct ZoomWalk {
    float from;
    bool in;
    std::vector<float> steps;
};

}  // namespace

TEST(ZoomSteps, WalkTheTableAndWholeNumbers)
{
    const ZoomWalk walks[] = {
        {0.4f, true, {0.5f, 0.667f, 1.0f, 2.0f, 3.0f}},
        {0.5f, true, {0.667f}},
        {2.5f, false, {2.0f, 1.0f, 0.667f, 0.5f}},
        {0.012f, false, {0.01f}},
        {0.01f, false, {0.01f}},
        {0.005f, true, {0.01f, 0.015f}},
    };
    for (const ZoomWalk& walk : walks) {
        float z = walk.from;
        for (float expected : walk.steps) {
            // Each result feeds the next call, so 0.4 must land on 0.5 exactly enough for the
            // following step to find 0.667.
            z = walk.in ? ZoomStepIn(z) : ZoomStepOut(z);
            EXPECT_FLOAT_EQ(z, expected) << "from " << walk.from;
        }
    }
}

TEST(ZoomSteps, WheelStopsAtSixteen)
{
    CViewTransform& view = GetViewTransform();
    const float saved = view.GetZoom();
    // 18 lies above the wheel's limit: a step in pulls it down to 16, while a step out gives 17
    // without a clamp.
    const struct {
        float from;
        BOOL in;
        float to;
    } cases[] = {{15.5f, TRUE, 16.0f}, {16.0f, TRUE, 16.0f}, {18.0f, TRUE, 16.0f}, {18.0f, FALSE, 17.0f}, {1.0f, FALSE, 0.667f}};
    for (const auto& c : cases) {
        view.SetZoom(c.from);
        ZoomCanvasStep(c.in);
        EXPECT_FLOAT_EQ(view.GetZoom(), c.to) << c.from;
    }
    // Clicks may pass 16.
    EXPECT_FLOAT_EQ(ZoomStepIn(16.0f), 17.0f);
    view.SetZoom(saved);
}

TEST(ShapeDrag, ShiftSquareAndShapeSizes)
{
    // Shift: the side is the mean of both, truncated toward zero.
    const POINT square = SquareDragPoint(POINT{10, 10}, POINT{40, 20});
    // The drag is 30 by 10, its mean is 20, and 10 + 20 gives 30 on both axes.
    EXPECT_EQ(square.x, 30);
    EXPECT_EQ(square.y, 30);
    const POINT back = SquareDragPoint(POINT{10, 10}, POINT{5, 8});
    EXPECT_EQ(back.x, 7);  // (-5 + -2) / 2 = -3
    EXPECT_EQ(back.y, 7);

    // For types 0, 3 and 5 the radius k is no cap, and the quarter is a whole number: 41 / 4 gives
    // 10 and 7 / 4 gives 1.
    const struct {
        int type;
        POINT to;
        int k;
        float size;
    } cases[] = {
        {6, {10, 40}, 8, 5.0f},    // half the shorter side is below the radius
        {6, {100, 100}, 8, 8.0f},  // the radius caps it
        {7, {10, 40}, 8, 8.0f},
        {0, {100, 40}, 8, 10.0f},  // a quarter of the shorter side
        {3, {41, 100}, 8, 10.0f},
        {5, {7, 100}, 8, 1.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ShapeDragSize(c.type, POINT{0, 0}, c.to, c.k), c.size) << c.type;
}

TEST(StarGeometry, PathMatchesTheStarObjectAndKeepsDirectionOnTheCentre)
{
    CBezierPath path;
    const float inner = BuildStarPath(CFPoint(0.0f, 0.0f), 50.0f, path, 20.0f, 5, 0.3f, 30.0f);
    EXPECT_FLOAT_EQ(inner, 20.0f);
    ASSERT_EQ(path.GetCount(), 10);
    EXPECT_TRUE(path.IsClosed());

    // The star object builds the same outline from the same values.
    CStar star;
    star.SetRadius(50.0f);
    // The object takes its inner radius as a share of radius * cos(pi / points), not of the radius
    // itself. Here that is 20 / 40.45, about 0.494.
    star.SetShape(20.0f / (50.0f * std::cos(std::numbers::pi_v<float> / 5.0f)), 5, 0.3f, 30.0f, 1);
    ASSERT_NE(star.GetOutline(), nullptr);
    const CShapeOutline& built = star.GetOutline()->GetOutline(0);
    ASSERT_EQ(built.GetCount(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_NEAR((*built.nodes)[i].point.x, path.GetNode(i).point.x, 1e-3f) << i;
        EXPECT_NEAR((*built.nodes)[i].point.y, path.GetNode(i).point.y, 1e-3f) << i;
        EXPECT_NEAR((*built.nodes)[i].control1.x, path.GetNode(i).control1.x, 1e-3f) << i;
    }

    EXPECT_FLOAT_EQ(StarDirection(CFPoint(10.0f, 0.0f), CFPoint(0.0f, 0.0f), 5.0f), 0.0f);
    EXPECT_FLOAT_EQ(StarDirection(CFPoint(0.0f, 10.0f), CFPoint(0.0f, 0.0f), 5.0f), 90.0f);
    // Angles are kept from 0 up to 360, so straight along negative y is 270 and not -90.
    EXPECT_FLOAT_EQ(StarDirection(CFPoint(0.0f, -10.0f), CFPoint(0.0f, 0.0f), 5.0f), 270.0f);
    // On the centre there is no angle: the star keeps the one it had.
    EXPECT_FLOAT_EQ(StarDirection(CFPoint(3.0f, 4.0f), CFPoint(3.0f, 4.0f), 123.0f), 123.0f);
}
