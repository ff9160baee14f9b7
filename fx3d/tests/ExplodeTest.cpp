// "Explode": registration, key, step and record; the shards, their flight, fall and spin; the
// same flights for every mesh of one effect; the settings page.

#include "../../formfx/tests/EffectTestUtil.h"
#include "MeshViewFixture.h"
#include "../../model/tests/SceneFixture.h"
#include "formfx/FormEffectRegistry.h"
#include "fx3d/ExplodeForm.h"
#include "fx3d/ExplodeMesh.h"
#include "geometry/ViewTransform.h"
#include "geometry/tests/GLFixture.h"
#include "model/Comandmanger.h"
#include "panels/CustomControls.h"
#include "panels/SliderCtrlEdit.h"

#include <gtest/gtest.h>

// Follows the effect without its mesh: what the registry knows, the starting values, the presets,
// stepping and the stored record.
TEST(ExplodeTest, RegistrationKeyStepAndRecord)
{
    const auto* info = CFormEffectRegistry::Instance().Lookup(203);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, "Explode");
    EXPECT_EQ(info->category, 2);
    CExplodeForm explode;
    EXPECT_EQ(explode.HasStayOnly(), 0);
    EXPECT_EQ(explode.Degree(), 4.0f);
    EXPECT_EQ(explode.velocity, 32.0f);
    EXPECT_EQ(explode.accelerate, 10.0f);
    EXPECT_EQ(explode.gravity, 3.0f);
    // Flies together on entry and apart on exit.
    for (int kind : {0, 1, 2}) {
        explode.GetParams().SetPreset(kind);
        // Degree 100 is the whole picture and 0 the fully scattered one, so kind 2 starts from the
        // whole and the other two from the shards.
        EXPECT_EQ(explode.Degree(), kind == 2 ? 100.0f : 0.0f) << kind;
    }
    // The limit is tested before adding. At 99.5 the step still goes ahead and lands on 100.5,
    // past 100; from 100 it returns to 0.
    struct Step {
        float from, to;
    } steps[] = {{100.0f, 0.0f}, {99.5f, 100.5f}, {3.0f, 4.0f}};
    for (const Step& s : steps) {
        explode.Degree() = s.from;
        explode.Step();
        EXPECT_EQ(explode.Degree(), s.to) << s.from;
    }
    // These values differ from the defaults checked above, so finding them in the new effect
    // proves that they came from the record.
    explode.velocity = 50.0f;
    explode.accelerate = 0.0f;
    explode.gravity = 7.0f;
    explode.Degree() = 30.0f;
    const std::vector<BYTE> record = StoreEffect(explode);
    // Five values of four bytes: velocity, accelerate and gravity, then the type id and Degree of
    // the key value.
    ASSERT_EQ(record.size(), 20u);
    CExplodeForm read;
    LoadEffect(read, record);
    EXPECT_EQ(read.velocity, 50.0f);
    EXPECT_EQ(read.accelerate, 0.0f);
    EXPECT_EQ(read.gravity, 7.0f);
    EXPECT_EQ(read.Degree(), 30.0f);
    EXPECT_EQ(read.GetParams().GetType(), 203);
    CExplodeForm untouched;
    // The last four bytes are missing, so loading fails after the velocity has been read. The
    // effect must still show 32, which means nothing is taken over until the record has been read
    // to its end.
    EXPECT_ANY_THROW(LoadEffect(untouched, std::vector<BYTE>(record.begin(), record.begin() + 16)));
    EXPECT_EQ(untouched.velocity, 32.0f);
}

class ExplodeMeshTest : public MeshViewFixture {
protected:
    // Builds a 60 x 40 mesh with a fixed seed, set before Build, where the shards get their
    // flights. Two meshes from here therefore differ only in the arguments and can be compared
    // vertex by vertex.
    static std::unique_ptr<CExplodeMesh> Mesh(float accelerate, float gravity)
    {
        auto mesh = std::make_unique<CExplodeMesh>();
        mesh->SetSeed(7);
        mesh->SetSize(60, 40);
        mesh->velocity = 32.0f;
        mesh->accelerate = accelerate;
        mesh->gravity = gravity;
        mesh->Build();
        return mesh;
    }
    static CVector3f Centre(const CExplodeMesh& m, int shard)
    {
        CVector3f c(0.0f, 0.0f, 0.0f);
        // A shard owns three consecutive vertices starting at 3 * shard; its centre is their mean.
        for (int k = 0; k < 3; ++k) c = c + m.Vertex(3 * shard + k).position;
        return c * (1.0f / 3.0f);
    }
};

TEST_F(ExplodeMeshTest, ShardsFlyFallAndSpinOutOfTheWholePicture)
{
    auto mesh = Mesh(10.0f, 3.0f);
    ASSERT_EQ(mesh->GetFaceCount(), 162);
    // There are 3 x 162 vertices, so no two shards share one and they can move apart.
    ASSERT_EQ(mesh->GetVertexCount(), 486);
    ASSERT_EQ(mesh->Shards().size(), 162u);
    // Each velocity has the length Velocity / 4; spins lie within 0 .. 100.
    for (const CExplodeMesh::Shard& s : mesh->Shards()) {
        EXPECT_NEAR(std::sqrt(s.velocity.x * s.velocity.x + s.velocity.y * s.velocity.y + s.velocity.z * s.velocity.z),
                    8.0f, 1e-3f);
        for (float spin : s.spin) EXPECT_TRUE(spin >= 0.0f && spin <= 100.0f);
    }

    // Whole at Degree 100: every vertex where it was built.
    mesh->Scatter(1.0f);
    for (int i = 0; i < 486; ++i) EXPECT_TRUE(mesh->Vertex(i).position.Equals(mesh->BaseVertices()[static_cast<size_t>(i)].position)) << i;

    // Accelerate 0 counts as 1.
    auto none = Mesh(0.0f, 3.0f), one = Mesh(1.0f, 3.0f);
    none->Scatter(0.3f);
    one->Scatter(0.3f);
    for (int i = 0; i < 486; ++i) EXPECT_TRUE(none->Vertex(i).position.Equals(one->Vertex(i).position)) << i;

    // Gravity pulls every shard's centre down by Gravity x 50 f^2 more than a straight flight.
    auto straight = Mesh(10.0f, 0.0f), falling = Mesh(10.0f, 3.0f);
    // Here f = 0.6, so gravity 3 gives a fall of 3 x 50 x 0.36 = 54.
    const float t = 0.4f, f = 1.0f - t;
    straight->Scatter(t);
    falling->Scatter(t);
    // The first shard, one near the middle and the last of the 162.
    for (int s : {0, 80, 161}) {
        const CVector3f a = Centre(*straight, s), b = Centre(*falling, s);
        EXPECT_NEAR(b.x - a.x, 0.0f, 1e-3f) << s;
        EXPECT_NEAR(b.y - a.y, -3.0f * 50.0f * f * f, 1e-3f) << s;
        EXPECT_NEAR(b.z - a.z, 0.0f, 1e-3f) << s;
    }
}

// A mesh is thrown away and rebuilt as the view changes, so the flights must follow from the seed
// that the effect keeps; otherwise the shards would jump.
TEST_F(ExplodeMeshTest, EveryMeshOfOneEffectFliesTheSameWay)
{
    CExplodeForm explode;
    explode.SetRect(RECT{10, 10, 70, 50});
    explode.SetTexCoords({0.0f, 1.0f}, {0.0f, 1.0f});
    explode.Degree() = 20.0f;
    // The lambda returns the shards by value. The mesh dies at the end of the call, so a reference
    // to its list would dangle.
    const auto shards = [&] {
        std::unique_ptr<CMesh> mesh = explode.CreateMesh();
        return dynamic_cast<CExplodeMesh&>(*mesh).Shards();
    };
    const std::vector<CExplodeMesh::Shard> before = shards();
    // Another viewport size (a thumbnail, the export) builds the mesh anew.
    BeginImage(kWidth / 2, kHeight / 2);
    const std::vector<CExplodeMesh::Shard> after = shards();
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i) {
        // The spins are compared exactly, since the same seed must give the same numbers and not
        // merely close ones.
        EXPECT_TRUE(before[i].velocity.Equals(after[i].velocity)) << i;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(before[i].spin[k], after[i].spin[k]) << i;
    }
    // Another effect draws its own flights.
    CExplodeForm other;
    EXPECT_NE(other.GetSeed(), explode.GetSeed());
}

class ExplodePageTest : public SceneTest {};

TEST_F(ExplodePageTest, FourSlidersAndOneUndoStepPerDrag)
{
    // The slider class must be registered before the page is created from its template.
    RegisterCustomControls(nullptr);
    CScene& s = InitializedScene();
    CGraphObj* o = AddSelectedEllipse(s, 0, 10);
    o->SetFormEffect(CFormEffectRegistry::Instance().CreateEffect(203));
    auto* effect = dynamic_cast<CExplodeForm*>(o->GetFormEffect());
    ASSERT_NE(effect, nullptr);
    CCountingPage page;
    ASSERT_TRUE(page.CreateEx(0, "AfxWnd", "effect page", WS_OVERLAPPED, 0, 0, 400, 500, nullptr, 0));
    std::unique_ptr<CEffectSettingsDlg> dialog = effect->CreateSettingsDialog(&page);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTemplateId(), 1402);
    for (int id : {786, 789, 793, 799}) {
        auto* slider = dynamic_cast<CSliderCtrlEdit*>(dialog->GetDlgItem(id));
        ASSERT_NE(slider, nullptr) << id;
        EXPECT_EQ(slider->m_minimum, 0.0f);
        EXPECT_EQ(slider->m_maximum, 100.0f);
    }
    // Undo entries from the setup are dropped, so the count below belongs to the drag.
    GetComandManager().Clear();
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(799, CCN_BEGINCHANGE), 0);
    float value = 60.0f;
    dialog->GetDlgItem(799)->SendMessage(SLM_VALUE, 0, reinterpret_cast<LPARAM>(&value));
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(799, CCN_CHANGE), 0);
    // The new gravity reaches the effect while the drag is still under way.
    EXPECT_FLOAT_EQ(effect->gravity, 60.0f);
    EXPECT_EQ(page.changes, 1);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(799, CCN_ENDCHANGE), 0);
    // The end of the drag completes the pair of undo entries, before and after.
    EXPECT_EQ(GetComandManager().GetUndoCount(), 2);
    // The dialog is a child of the page and goes first.
    dialog.reset();
    page.DestroyWindow();
}
