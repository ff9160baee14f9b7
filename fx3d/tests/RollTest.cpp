// "Cylinder" and "Sphere": the surfaces' geometry before placement, the mended depth of their
// first column or vertex, keys, presets, records and the preview step.

#include "../../formfx/tests/EffectTestUtil.h"
#include "formfx/FormEffectRegistry.h"
#include "fx3d/RollForm.h"
#include "fx3d/RollMeshes.h"
#include "geometry/ViewTransform.h"
#include "geometry/tests/GLFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr float kPi = 3.14159265358979f;

class RollMeshTest : public GLFixture {
protected:
    void SetUp() override
    {
        GLFixture::SetUp();
        BeginImage(kWidth, kHeight);
    }
    template <class Mesh>
    void Size(Mesh& mesh, int w, int h)
    {
        mesh.SetOffset(CFPoint(static_cast<float>(w) / 2.0f, static_cast<float>(h) / 2.0f));
        mesh.SetSize(w, h);
    }
};

float Angle(const CVector3f& a, const CVector3f& b)
{
    return std::acos(std::clamp(Dot3(a, b), -1.0f, 1.0f));
}
} // namespace

TEST_F(RollMeshTest, CylinderSweepColumnsAndDepth)
{
    struct Case {
        float fraction;
        float sweep; // radians, the whole arc
    } cases[] = {{0.0f, 0.2f}, {0.5f, 2.0f * kPi + 0.1f}, {1.0f, 4.0f * kPi}};
    for (const Case& c : cases) {
        CCylinderMesh mesh;
        Size(mesh, 40, 30);
        ASSERT_EQ(mesh.BuildCylinder(c.fraction, CVector3f(0.0f, 0.0f, 0.0f)), 1);
        const int columns = mesh.GetVertexCount() / 2 - 1;
        EXPECT_EQ(mesh.GetFaceCount(), 2 * columns);
        float sweep = 0.0f;
        for (int i = 0; i < columns; ++i) sweep += Angle(mesh.Vertex(2 * i).normal, mesh.Vertex(2 * i + 2).normal);
        EXPECT_NEAR(sweep, c.sweep, 0.01f) << c.fraction;
        // Column 0 lies on the object's plane at every Degree.
        EXPECT_NEAR(mesh.Vertex(0).position.z, -mesh.GetEyeDepth(), 1e-3f) << c.fraction;
        EXPECT_NEAR(mesh.Vertex(1).position.z, -mesh.GetEyeDepth(), 1e-3f) << c.fraction;
        // Texture: column 0 at u 0, bottom at v 1.
        EXPECT_EQ(mesh.Vertex(0).uv, CFPoint(0.0f, 1.0f));
        EXPECT_EQ(mesh.Vertex(2 * columns + 1).uv, CFPoint(1.0f, 0.0f));
    }
    // Below 13.5 world units either way: 4 columns.
    CCylinderMesh small;
    Size(small, 4, 4);
    ASSERT_LT(small.GetWorldWidth(), 13.5f);
    small.BuildCylinder(0.3f, CVector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(small.GetVertexCount(), 10);

    // Turned by 90 degrees about y, the nearly flat sheet is seen edge-on.
    CCylinderMesh edgeOn;
    Size(edgeOn, 40, 30);
    edgeOn.BuildCylinder(0.0f, CVector3f(0.0f, 90.0f, 0.0f));
    float minX = 1e9f, maxX = -1e9f;
    for (int i = 0; i < edgeOn.GetVertexCount(); ++i) {
        minX = std::min(minX, edgeOn.Vertex(i).position.x);
        maxX = std::max(maxX, edgeOn.Vertex(i).position.x);
    }
    EXPECT_LT(maxX - minX, 0.05f * edgeOn.GetWorldWidth());

    // No width: nothing to wrap.
    CCylinderMesh empty;
    Size(empty, 0, 30);
    EXPECT_EQ(empty.BuildCylinder(0.5f, CVector3f(0.0f, 0.0f, 0.0f)), 1);
    EXPECT_EQ(empty.GetVertexCount(), 0);
}

TEST_F(RollMeshTest, SphereSpansRadiusTextureAndDepth)
{
    // A square object at 100 %: a hemisphere of radius W / pi about (0, 0, -depth).
    CSphereMesh square;
    Size(square, 40, 40);
    square.BuildSphere(1.0f, CVector3f(0.0f, 0.0f, 0.0f));
    const float W = square.GetWorldWidth(), d = square.GetEyeDepth();
    const CVector3f centre(0.0f, 0.0f, -d);
    for (int i = 0; i < square.GetVertexCount(); ++i)
        ASSERT_NEAR(Distance3(square.Vertex(i).position, centre), W / kPi, 1e-3f) << i;
    const int N = static_cast<int>(std::lround(std::sqrt(square.GetVertexCount()))) - 1;
    EXPECT_EQ(2 * N * N, square.GetFaceCount());
    // u from 1 at the first column to 0 at the last, v from 0 on the top row.
    EXPECT_EQ(square.Vertex(0).uv, CFPoint(1.0f, 0.0f));
    EXPECT_EQ(square.Vertex(N).uv, CFPoint(0.0f, 0.0f));
    EXPECT_GT(square.Vertex(0).position.y, 0.0f);

    // A wide object spans half a turn across already at t = H / W.
    CSphereMesh wide;
    Size(wide, 60, 30);
    wide.BuildSphere(0.5f, CVector3f(0.0f, 0.0f, 0.0f));
    const int n = static_cast<int>(std::lround(std::sqrt(wide.GetVertexCount()))) - 1;
    const int middle = (n / 2) * (n + 1);
    EXPECT_NEAR(Angle(wide.Vertex(middle).normal, wide.Vertex(middle + n).normal), kPi, 0.01f);

    // Vertex (0, 0) lies on the object's plane at every Degree.
    for (float t : {0.0f, 0.5f, 1.0f}) {
        CSphereMesh mesh;
        Size(mesh, 60, 30);
        mesh.BuildSphere(t, CVector3f(0.0f, 0.0f, 0.0f));
        EXPECT_NEAR(mesh.Vertex(0).position.z, -mesh.GetEyeDepth(), 1e-3f) << t;
    }
    // Small: 4 x 4 cells; no height: nothing.
    CSphereMesh small;
    Size(small, 4, 4);
    small.BuildSphere(0.5f, CVector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(small.GetVertexCount(), 25);
    CSphereMesh flat;
    Size(flat, 40, 0);
    flat.BuildSphere(0.5f, CVector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(flat.GetVertexCount(), 0);
}

TEST_F(RollMeshTest, SphereIsNoFinerThanTheScreenShowsIt)
{
    // A 400-pixel picture on the 64-pixel window: at full size (the canvas rectangle the whole
    // window) the count is the world sizes' own; zoomed out to 1 % (a 4-pixel canvas rectangle
    // in the middle) the world sizes are sixteen times larger, and the count stops at the four
    // pixels the picture spans on the screen, however many the world sizes ask for.
    struct Case {
        float zoom;
        RECT canvas;
        bool capped;
    } cases[] = {{1.0f, {0, 0, kWidth, kHeight}, false}, {0.01f, {30, 30, 34, 34}, true}};
    for (const Case& c : cases) {
        BeginCanvas(c.canvas, 0xFF000000);
        GetViewTransform().SetZoom(c.zoom);
        CSphereMesh mesh;
        Size(mesh, 400, 400);
        mesh.BuildSphere(1.0f, CVector3f(0.0f, 0.0f, 0.0f));
        GetViewTransform().SetZoom(1.0f);
        const float W = mesh.GetWorldWidth();
        const int asked = std::max(4, static_cast<int>(W * 0.2f + 0.5f));
        const int N = static_cast<int>(std::lround(std::sqrt(mesh.GetVertexCount()))) - 1;
        if (c.capped) {
            ASSERT_GT(asked, 200) << c.zoom;
            EXPECT_EQ(N, 4) << c.zoom;
        } else {
            EXPECT_EQ(N, asked) << c.zoom;
        }
        EXPECT_EQ(mesh.GetFaceCount(), 2 * N * N) << c.zoom;
        // The surface is the same hemisphere, only in fewer pieces.
        const CVector3f centre(0.0f, 0.0f, -mesh.GetEyeDepth());
        for (int i = 0; i < mesh.GetVertexCount(); ++i)
            ASSERT_NEAR(Distance3(mesh.Vertex(i).position, centre) / (W / kPi), 1.0f, 1e-3f) << c.zoom << " " << i;
    }
}

TEST(RollFormTest, RegistrationPresetsEqualityRecordAndStep)
{
    struct Case {
        int id;
        const char* name;
        float degree;
        CVector3f rotation;
        float fullDegree;
        CVector3f fullRotation;
    } cases[] = {
        {302, "Cylinder", 50.0f, {45.0f, 360.0f, 0.0f}, 30.0f, {45.0f, 0.0f, 0.0f}},
        {303, "Sphere", 30.0f, {0.0f, 360.0f, 0.0f}, 30.0f, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* info = CFormEffectRegistry::Instance().Lookup(c.id);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->name, c.name);
        EXPECT_EQ(info->category, 2);
        std::unique_ptr<CFormEffect> effect = CFormEffectRegistry::Instance().CreateEffect(c.id);
        auto& roll = dynamic_cast<CRollForm&>(*effect);
        EXPECT_EQ(roll.HasStayOnly(), 1); // "Keyframes Setup" asks for the stay time alone
        CRollParams& p = roll.Params();
        EXPECT_EQ(p.GetType(), c.id);
        EXPECT_EQ(p.degree, 4.0f);
        p.SetPreset(0);
        EXPECT_EQ(p.degree, c.degree);
        EXPECT_TRUE(p.rotation.Equals(c.rotation));
        p.SetPreset(2);
        EXPECT_EQ(p.degree, c.fullDegree);
        EXPECT_TRUE(p.rotation.Equals(c.fullRotation));

        std::unique_ptr<CEffectParams> other = p.Create();
        auto& q = dynamic_cast<CRollParams&>(*other);
        q.Copy(p);
        q.degree += 0.0015f;
        q.rotation.x += 0.0015f;
        EXPECT_EQ(p.IsEqual(q), 1);
        q.degree += 0.001f;
        EXPECT_EQ(p.IsEqual(q), 0);

        // The record: type id, Degree, rotation; the type read is kept.
        p.degree = 12.0f;
        std::vector<BYTE> record = StoreEffect(roll);
        ASSERT_EQ(record.size(), 20u);
        record[0] = 0x2A;
        record[1] = 0;
        LoadEffect(roll, record);
        EXPECT_EQ(p.GetType(), 0x2A);
        EXPECT_EQ(p.degree, 12.0f);
        EXPECT_THROW(LoadEffect(roll, std::vector<BYTE>(record.begin(), record.begin() + 10)), CArchiveException);

        // The step runs 0 .. 100 and wraps.
        p.degree = 99.0f;
        roll.Step();
        EXPECT_EQ(p.degree, 100.0f);
        roll.Step();
        EXPECT_EQ(p.degree, 0.0f);
    }
}
