#include "geometry/tests/GLFixture.h"

#include "geometry/AffineMatrix.h"
#include "geometry/MaskImage.h"
#include "geometry/Vector3f.h"
#include "geometry/ViewTransform.h"

#include <cmath>
#include <numeric>

namespace {

class GLMaskOpsTest : public GLFixture {
protected:
    static int At(const CMaskImage& m, int x, int y) { return m.bits[y * m.width + x]; }
    static long Sum(const CMaskImage& m)
    {
        return std::accumulate(m.bits, m.bits + m.ByteCount(), 0L);
    }
};

} // namespace

TEST_F(GLMaskOpsTest, SmearSpreadsCoverageOnlyAlongTheVector)
{
    CMaskImage src(16, 12);
    src.bits[4 * 16 + 4] = 255;
    struct Case {
        float angle;
        int stepX, stepY;
    };
    const Case cases[] = {{0.0f, 1, 0}, {1.5707964f, 0, 1}};
    for (const Case& c : cases) {
        CMaskImage dst;
        renderer->SmearMask(src, dst, 2.0f, c.angle); // four copies, 0 to 2 pixels along
        ASSERT_EQ(dst.width, 16);
        ASSERT_EQ(dst.height, 12);
        for (int k = 0; k <= 2; ++k) EXPECT_GT(At(dst, 4 + k * c.stepX, 4 + k * c.stepY), 0) << k;
        EXPECT_GE(At(dst, 4 + 2 * c.stepX, 4 + 2 * c.stepY), 254); // the last copy lands whole
        EXPECT_EQ(At(dst, 4 - c.stepX, 4 - c.stepY), 0);
        EXPECT_EQ(At(dst, 4 + 3 * c.stepX, 4 + 3 * c.stepY), 0);
        // Nothing across the vector.
        EXPECT_EQ(At(dst, 4 + c.stepY, 4 + c.stepX), 0);
        EXPECT_EQ(At(dst, 4 - c.stepY, 4 - c.stepX), 0);
    }
    EXPECT_EQ(renderer->GetTarget(), 1);
    EXPECT_EQ(GetRenderFlags()[0], 1);
}

TEST_F(GLMaskOpsTest, MaskPassesDrawAtUnitScaleAndRestoreTheCallersScale)
{
    GetViewTransform().SetOutputScale(2.0f);
    SetRenderClearFlag(0);
    CMaskImage src(10, 10), dst;
    src.bits[55] = 200;
    renderer->SmearMask(src, dst, 1.0f, 0.0f);
    EXPECT_NEAR(dst.bits[55], 200, 1);
    EXPECT_FLOAT_EQ(GetViewTransform().GetOutputScale(), 2.0f);
    EXPECT_EQ(GetRenderFlags()[0], 1);
    EXPECT_EQ(GetRenderFlags()[1], 0);
    GetViewTransform().SetOutputScale(1.0f);
}

TEST_F(GLMaskOpsTest, ShortSmearsKeepTheMask)
{
    CMaskImage src(8, 8);
    for (int i = 0; i < 64; ++i) src.bits[i] = static_cast<BYTE>(i * 4);
    CMaskImage dst(8, 8);
    renderer->SmearMask(src, dst, 0.3f, 1.0f); // no copy at all: dst is src
    for (int i = 0; i < 64; ++i) ASSERT_EQ(dst.bits[i], src.bits[i]);
    dst.Fill(9);
    renderer->SmearMask(src, dst, 0.7f, 1.0f); // one copy, at the mask's own place
    for (int i = 0; i < 64; ++i) ASSERT_NEAR(dst.bits[i], src.bits[i], 1) << i;
}

TEST_F(GLMaskOpsTest, EmptyMasksStayEmpty)
{
    CMaskImage src(20, 20), smeared, shadow;
    renderer->SmearMask(src, smeared, 5.0f, 0.5f);
    renderer->ProjectMaskShadow(src, shadow, {2, 2, 18, 18}, CVector3f(0.5f, 1.0f, 3.0f));
    EXPECT_EQ(Sum(smeared), 0);
    EXPECT_EQ(Sum(shadow), 0);
    // An empty part casts nothing either.
    src.Fill(255);
    renderer->ProjectMaskShadow(src, shadow, {5, 5, 5, 9}, CVector3f(0.5f, 1.0f, 3.0f));
    EXPECT_EQ(Sum(shadow), 0);
}

TEST(ShadowProjectionTest, CornersLandWhereTheProjectionSays)
{
    const float w = 16, h = 10;
    // The bottom edge stays where it is, whatever the shape.
    for (float x : {0.0f, 5.0f, 16.0f}) {
        const CFPoint p = ProjectShadowPoint(x, h, w, h, 0.7f, 0.3f, 4.0f);
        EXPECT_FLOAT_EQ(p.x, x);
        EXPECT_FLOAT_EQ(p.y, h);
    }
    // With ky = 1 the top row has q = 1/2: x' = 2x - w kx, y' = h + 0.1 h kz.
    const CFPoint top = ProjectShadowPoint(3, 0, w, h, 0.25f, 1.0f, 2.0f);
    EXPECT_FLOAT_EQ(top.x, 2 * 3 - w * 0.25f);
    EXPECT_FLOAT_EQ(top.y, h + 0.1f * h * 2.0f);
    // A flat shape would throw its top row to infinity: it stays finite and far.
    for (float ky : {0.0f, -1.0f}) {
        const CFPoint flat = ProjectShadowPoint(3, 0, w, h, 0.0f, ky, 1.0f);
        EXPECT_TRUE(std::isfinite(flat.x) && std::isfinite(flat.y)) << ky;
        EXPECT_GT(flat.y, 100.0f) << ky;
    }
}

TEST_F(GLMaskOpsTest, ShadowFallsBelowThePartsBottomEdge)
{
    CMaskImage src(40, 40);
    for (int y = 2; y < 18; ++y)
        for (int x = 2; x < 18; ++x) src.bits[y * 40 + x] = 255;
    CMaskImage dst;
    renderer->ProjectMaskShadow(src, dst, {2, 2, 18, 18}, CVector3f(0.0f, 1.0f, 10.0f));
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 40; ++x) ASSERT_EQ(At(dst, x, y), 0) << x << "," << y;
    EXPECT_GT(At(dst, 10, 25), 200);
    // The top row lands at y' = h + 0.1 h kz = 32 below the part's top, x' = 2x.
    EXPECT_GT(At(dst, 30, 33), 0);
    for (int x = 0; x < 40; ++x) EXPECT_EQ(At(dst, x, 36), 0);
}

TEST_F(GLMaskOpsTest, TinyPartsStillProject)
{
    CMaskImage src(20, 20);
    for (int y = 5; y < 8; ++y)
        for (int x = 5; x < 8; ++x) src.bits[y * 20 + x] = 255;
    CMaskImage dst;
    renderer->ProjectMaskShadow(src, dst, {5, 5, 8, 8}, CVector3f(0.0f, 1.0f, 10.0f));
    EXPECT_GT(Sum(dst), 0);
    // A flat shape: nothing undefined reaches the driver, and the call returns.
    renderer->ProjectMaskShadow(src, dst, {5, 5, 8, 8}, CVector3f(0.0f, 0.0f, 0.0f));
    SUCCEED();
}

TEST_F(GLMaskOpsTest, AProjectionTakesOnlyThePartOfAWideMaskThatReachesTheTarget)
{
    // A selection wider than any texture, projected onto a 16-pixel target near its middle: only
    // the part around the target is uploaded, so the covered block still arrives.
    CMaskImage src(-10000, 0, 10000, 24);
    for (int y = 8; y < 12; ++y)
        for (int x = 100; x < 104; ++x) src.bits[y * src.width + (x + 10000)] = 255;
    CMaskImage dst(0, 0, 16, 16);
    CAffineMatrix toTarget;
    toTarget.SetTranslate(CFPoint(-96.0f, -4.0f));
    renderer->ProjectMaskThrough(src, toTarget, dst);
    EXPECT_GE(At(dst, 5, 5), 250);
    EXPECT_EQ(At(dst, 0, 0), 0);
    EXPECT_EQ(At(dst, 15, 15), 0);
}
