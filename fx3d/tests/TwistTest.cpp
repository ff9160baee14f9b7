// "Twist": the grid size, the twist of its columns, the step, the record and its Gray key.

#include "../../formfx/tests/EffectTestUtil.h"
#include "formfx/CreateEffectParams.h"
#include "formfx/FormEffectRegistry.h"
#include "fx3d/TwistForm.h"
#include "geometry/tests/GLFixture.h"

#include <gtest/gtest.h>

TEST(TwistTest, GridSizeFollowsTheWorldSize)
{
    struct Case {
        float w, h;
        int n;
    } cases[] = {{100.0f, 60.0f, 25}, {12.0f, 12.0f, 4}, {400.0f, 400.0f, 50}, {18.0f, 2.0f, 5}};
    for (const Case& c : cases) EXPECT_EQ(CTwistMesh::GridSize(c.w, c.h), c.n) << c.w << " x " << c.h;
}

class TwistMeshTest : public GLFixture {};

TEST_F(TwistMeshTest, TheLeftEdgeTurnsByTheWholeAngleAndTheRightEdgeStays)
{
    BeginImage(kWidth, kHeight);
    // A width whose grid has an odd size, so that the middle column is a grid column.
    int width = 40;
    for (;; width += 2) {
        CTwistMesh probe;
        probe.SetSize(width, 40);
        if (CTwistMesh::GridSize(probe.GetWorldWidth(), probe.GetWorldHeight()) % 2 == 1) break;
    }
    auto build = [width](float fraction) {
        auto mesh = std::make_unique<CTwistMesh>();
        mesh->SetSize(width, 40);
        mesh->BuildTwist(fraction);
        return mesh;
    };
    auto flat = build(0.0f);
    const float d = flat->GetEyeDepth();
    for (int i = 0; i < flat->GetVertexCount(); ++i) ASSERT_NEAR(flat->Vertex(i).position.z, -d, 1e-4f);
    const int N = CTwistMesh::GridSize(flat->GetWorldWidth(), flat->GetWorldHeight());
    ASSERT_EQ(flat->GetVertexCount(), N * N);
    ASSERT_EQ(flat->GetFaceCount(), 2 * (N - 1) * (N - 1));

    // Degree 50 of 360: the top row's left end upside down, the middle edge-on, the right as is.
    auto half = build(0.5f);
    const float r = -0.5f * half->GetWorldHeight(); // row 0
    const CVector3f left = half->Vertex(0).position, middle = half->Vertex(N / 2).position,
                    right = half->Vertex(N - 1).position;
    EXPECT_NEAR(left.y, -r, 1e-3f);
    EXPECT_NEAR(left.z, -d, 1e-3f);
    EXPECT_NEAR(middle.y, 0.0f, 1e-3f);
    EXPECT_NEAR(middle.z, -r - d, 1e-3f);
    EXPECT_NEAR(right.y, r, 1e-3f);
    EXPECT_NEAR(right.z, -d, 1e-3f);
}

TEST(TwistTest, StepRecordAndTheGrayKey)
{
    const auto* info = CFormEffectRegistry::Instance().Lookup(200);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, "Twist");
    EXPECT_EQ(info->category, 2);
    CTwistForm twist;
    EXPECT_EQ(twist.HasStayOnly(), 0);
    EXPECT_EQ(twist.GetParams().GetType(), 200);
    EXPECT_EQ(twist.Degree(), 4.0f);
    struct Case {
        float from, to;
    } steps[] = {{100.0f, 0.0f}, {99.5f, 100.5f}, {100.5f, 0.0f}, {3.0f, 4.0f}};
    for (const Case& c : steps) {
        twist.Degree() = c.from;
        twist.Step();
        EXPECT_EQ(twist.Degree(), c.to) << c.from;
    }
    twist.maxAngle = 720.0f;
    twist.Degree() = 30.0f;
    const std::vector<BYTE> record = StoreEffect(twist);
    ASSERT_EQ(record.size(), 12u);
    CTwistForm read;
    LoadEffect(read, record);
    EXPECT_EQ(read.maxAngle, 720.0f);
    EXPECT_EQ(read.Degree(), 30.0f);
    EXPECT_EQ(read.GetParams().GetType(), 200);

    // A key of type 200 reads back as the Gray value whichever registry answers first.
    std::unique_ptr<CEffectParams> key = CreateEffectParams(200);
    ASSERT_NE(key, nullptr);
    key->Copy(read.GetParams());
    EXPECT_EQ(key->IsEqual(read.GetParams()), 1);
}
