// "Page Curl": its key, step and record, the split and curled sheet, the widened rectangle, and
// the failures told once in the status bar while the drawing goes on.

#include "../../formfx/tests/EffectTestUtil.h"
#include "formfx/FormEffectRegistry.h"
#include "fx3d/PageCurlForm.h"
#include "fx3d/PageCurlMesh.h"
#include "geometry/ScopedFileBuild.h"
#include "geometry/StatusReport.h"
#include "geometry/StatusText.h"
#include "MeshViewFixture.h"
#include "platform/ModalScript.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr float kPi = 3.14159265358979f;
}

TEST(PageCurlTest, RegistrationKeyStepAndRecord)
{
    const auto* info = CFormEffectRegistry::Instance().Lookup(15);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, "Page Curl");
    EXPECT_EQ(info->category, 2);
    CPageCurlForm curl;
    EXPECT_EQ(curl.HasStayOnly(), 0);
    EXPECT_EQ(curl.Degree(), 0.5f);
    // Keys equal within 0.002; presets fall.
    std::unique_ptr<CEffectParams> other = curl.GetParams().Create();
    dynamic_cast<CScalarEffectParams&>(*other).SetValue(0.5015f);
    EXPECT_EQ(curl.GetParams().IsEqual(*other), 1);
    dynamic_cast<CScalarEffectParams&>(*other).SetValue(0.503f);
    EXPECT_EQ(curl.GetParams().IsEqual(*other), 0);
    for (int kind : {0, 1, 2}) {
        curl.GetParams().SetPreset(kind);
        EXPECT_EQ(curl.Degree(), kind == 2 ? 0.0f : 100.0f) << kind;
    }
    struct Step {
        float from, to;
    } steps[] = {{100.0f, 0.0f}, {99.5f, 0.0f}, {3.0f, 4.0f}};
    for (const Step& s : steps) {
        curl.Degree() = s.from;
        curl.Step();
        EXPECT_EQ(curl.Degree(), s.to) << s.from;
    }
    curl.radius = 33.0f;
    curl.direction = 120.0f;
    curl.enableLight = 1;
    curl.lights[2].position.z = 77.0f;
    curl.Degree() = 42.0f;
    const std::vector<BYTE> record = StoreEffect(curl);
    ASSERT_EQ(record.size(), 124u);
    CPageCurlForm read;
    LoadEffect(read, record);
    EXPECT_EQ(read.radius, 33.0f);
    EXPECT_EQ(read.direction, 120.0f);
    EXPECT_EQ(read.enableLight, 1);
    EXPECT_EQ(read.lights[2].position.z, 77.0f);
    EXPECT_EQ(read.Degree(), 42.0f);
    // Files before build 38 carry no lights: 28 bytes, the default lights stay.
    {
        CScopedFileBuild old(37);
        std::vector<BYTE> short37(record.begin(), record.begin() + 24);
        short37.insert(short37.end(), record.end() - 4, record.end());
        CPageCurlForm old37;
        LoadEffect(old37, short37);
        EXPECT_EQ(old37.radius, 33.0f);
        EXPECT_EQ(old37.lights[2].position.z, 1000.0f);
        EXPECT_EQ(old37.Degree(), 42.0f);
    }
    CPageCurlForm untouched;
    EXPECT_ANY_THROW(LoadEffect(untouched, std::vector<BYTE>(record.begin(), record.begin() + 100)));
    EXPECT_EQ(untouched.radius, 20.0f);
}

class PageCurlMeshTest : public MeshViewFixture {
protected:
    static std::unique_ptr<CPageCurlMesh> Mesh(float angle, float radius, float progress, int width = 60, int height = 40)
    {
        auto mesh = std::make_unique<CPageCurlMesh>();
        mesh->SetSize(width, height);
        mesh->SetParams(angle, radius, progress);
        mesh->Build();
        return mesh;
    }
};

TEST_F(PageCurlMeshTest, TheSheetSplitsIntoLaddersOfRowsAtEveryDirection)
{
    for (float direction : {0.0f, 45.0f, 90.0f, 180.0f, 270.0f}) {
        SCOPED_TRACE(direction);
        auto mesh = Mesh(direction + 0.01f, 20.0f, 0.5f);
        const auto& pieces = mesh->GetPieces();
        ASSERT_EQ(pieces.size(), 3u);
        int vertices = 0, faces = 0;
        for (const CPageCurlMesh::Piece& p : pieces) {
            const float h = p[2].position.y - p[0].position.y;
            const int n = std::max(2, static_cast<int>(std::lround(h)));
            EXPECT_EQ(CPageCurlMesh::RowsFor(h), n);
            vertices += 2 * n + 2;
            faces += 2 * n;
        }
        EXPECT_EQ(mesh->GetVertexCount(), vertices);
        EXPECT_EQ(mesh->GetFaceCount(), faces);
        for (int i = 0; i < mesh->GetVertexCount(); ++i) {
            const CVertex3D& v = mesh->Vertex(i);
            ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.position.z)) << i;
            ASSERT_TRUE(std::isfinite(v.normal.x) && std::isfinite(v.normal.y) && std::isfinite(v.normal.z)) << i;
        }
    }
    // Pieces lower than two rows still get two.
    EXPECT_EQ(CPageCurlMesh::RowsFor(0.3f), 2);
    EXPECT_EQ(CPageCurlMesh::RowsFor(7.5f), 8);
}

TEST_F(PageCurlMeshTest, FlatRolledAndFlippedPartsCarryTheirNormals)
{
    // Degree 0: flat at the eye depth, facing (0, 0, -1).
    auto flat = Mesh(30.01f, 10.0f, 0.0f);
    for (int i = 0; i < flat->GetVertexCount(); ++i) {
        EXPECT_EQ(flat->Vertex(i).position.z, -100.0f);
        EXPECT_TRUE(flat->Vertex(i).normal.Equals(CVector3f(0.0f, 0.0f, -1.0f))) << i;
    }
    // Radius 2 at progress 1 rolls every vertex off the flat: onto the roll (the sheet's edge a
    // quarter turn round) or flipped over at 2r in front.
    auto rolled = Mesh(0.01f, 2.0f, 1.0f);
    int flipped = 0;
    for (int i = 0; i < rolled->GetVertexCount(); ++i) {
        const CVertex3D& v = rolled->Vertex(i);
        EXPECT_GE(v.position.z, -98.0f - 1e-4f) << i;
        EXPECT_LE(v.position.z, -96.0f + 1e-4f) << i;
        if (v.normal.Equals(CVector3f(0.0f, 0.0f, 1.0f))) ++flipped;
    }
    EXPECT_GT(flipped, rolled->GetVertexCount() / 2);
    // Half-way at 90 degrees (curl direction along -x after the turn back): every vertex is
    // flat, on the roll with the roll's normal turned back, or flipped.
    auto half = Mesh(90.01f, 10.0f, 0.5f);
    int onRoll = 0;
    const float a = 90.01f * kPi / 180.0f;
    for (int i = 0; i < half->GetVertexCount(); ++i) {
        const CVertex3D& v = half->Vertex(i);
        const float z = v.position.z + 100.0f;
        if (z == 0.0f) {
            EXPECT_TRUE(v.normal.Equals(CVector3f(0.0f, 0.0f, -1.0f))) << i;
        } else if (std::fabs(z - 20.0f) < 1e-4f) {
            EXPECT_TRUE(v.normal.Equals(CVector3f(0.0f, 0.0f, 1.0f))) << i;
        } else {
            ++onRoll;
            // The roll's normal (0, -sin t, -cos t) turned back by -a: z = -cos t = 1 - z / r.
            EXPECT_NEAR(v.normal.z, -(1.0f - z / 10.0f), 1e-4f) << i;
            // ... and its x and y part lies across the curl direction, turned back with the sheet.
            EXPECT_NEAR(v.normal.x * std::cos(a) - v.normal.y * std::sin(a), 0.0f, 1e-4f) << i;
        }
    }
    EXPECT_GT(onRoll, 0);
}

class PageCurlEffectTest : public PageCurlMeshTest {
protected:
    void SetUp() override
    {
        PageCurlMeshTest::SetUp();
        AfxInstallWindowMessageBox();
        ResetFileErrorReports();
        SetStatusText("");
        CModalScript::Reset();
        effect.SetTexCoords({0.0f, 1.0f}, {0.0f, 1.0f});
    }
    void TearDown() override
    {
        CPageCurlForm::failStepForTest.clear();
        CModalScript::Reset();
        PageCurlMeshTest::TearDown();
    }
    CPageCurlForm effect;
};

TEST_F(PageCurlEffectTest, ANarrowObjectIsWidenedAndFailuresAreToldOnce)
{
    effect.SetRect(RECT{10, 10, 15, 40});
    std::unique_ptr<CMesh> mesh = effect.CreateMesh();
    EXPECT_EQ(effect.GetRect().right - effect.GetRect().left, 8);
    ASSERT_NE(dynamic_cast<CPageCurlMesh*>(mesh.get()), nullptr);
    EXPECT_FLOAT_EQ(dynamic_cast<CPageCurlMesh&>(*mesh).GetPixelWidth(), 8.0f);
    // A radius below the dialog's minimum read from a file rolls as 2.
    effect.radius = 0.0f;
    mesh = effect.CreateMesh();
    EXPECT_EQ(dynamic_cast<CPageCurlMesh&>(*mesh).m_radius, 2.0f);

    for (const char* step : {"Init Form Mesh Exption", "Create Form Mesh Exption", "m_lpMesh = Form() Exption"}) {
        SCOPED_TRACE(step);
        ResetFileErrorReports();
        SetStatusText("");
        CPageCurlForm::failStepForTest = step;
        effect.Draw(255);
        EXPECT_EQ(GetStatusText(), step);
        SetStatusText("");
        effect.Draw(255);
        EXPECT_EQ(GetStatusText(), "");  // once
    }
    EXPECT_TRUE(CModalScript::Records(ModalKind::MessageBox).empty());
    // The states are off again after a draw.
    for (GLenum state : {GL_LIGHTING, GL_NORMALIZE, GL_LIGHT0, GL_LIGHT1}) EXPECT_FALSE(glIsEnabled(state)) << state;
}
