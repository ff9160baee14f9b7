// The lit draw: a tilted card lit by one light differs from the unlit one, and each variant's
// states are on while the mesh draws and off after it.

#include "formfx/EffectSettingsDlg.h"
#include "formfx/Light.h"
#include "fx3d/Mesh3DForm.h"
#include "fx3d/Rotate3DMesh.h"
#include "geometry/tests/GLFixture.h"
#include "geometry/ViewTransform.h"

#include <gtest/gtest.h>

namespace {

// The card, tilted, noting which states are on while it draws.
class CRecordingCard : public CRotate3DMesh {
public:
    // The states are read before the base class draws, while the caller's set-up is in force. They
    // are appended in the order of this list, and the test's expected lists must keep that order
    // to compare equal.
    void Draw(const DWORD* colour) override
    {
        for (GLenum state : {GL_LIGHTING, GL_NORMALIZE, GL_CULL_FACE, GL_LIGHT0})
            if (glIsEnabled(state)) onDuringDraw.push_back(state);
        CRotate3DMesh::Draw(colour);
    }
    std::vector<GLenum> onDuringDraw;
};

// A bare form that hands its public fields to DrawLit, so a test can switch variant and lighting
// between draws.
class CLitCard : public CMesh3DForm {
public:
    int32_t GetType() const override { return 0; }
    std::string GetName() const override { return "lit card"; }
    void Draw(int alpha) override { DrawLit(alpha, variant, lighting, lights); }
    void Serialize(CArchive&) override {}
    // The return type is a reference, so there is no null to give back; throwing makes an
    // unexpected call fail the test.
    CEffectParams& GetParams() override { throw 0; }
    std::unique_ptr<CEffectSettingsDlg> CreateSettingsDialog(CWnd*) override { return nullptr; }
    // The rect and texture coordinates come from the form, so they must be set before this runs.
    // The normals are written last, after the mesh has been built and turned.
    std::unique_ptr<CMesh> CreateMesh() override
    {
        auto mesh = std::make_unique<CRecordingCard>();
        mesh->SetUpFrom(*this);
        mesh->SetCentreRotation(CFPoint(0.5f, 0.5f), CVector3f(0.0f, 50.0f, 0.0f));
        mesh->Build();
        mesh->PlaceAndTurn();
        // Normals follow the turn, as a lit effect's mesh brings them.
        for (int i = 0; i < mesh->GetVertexCount(); ++i) mesh->Vertex(i).normal.Set(0.64f, 0.0f, 0.77f);
        // Ownership leaves with the return value, so this pointer is good only while the receiver
        // keeps the mesh.
        last = mesh.get();
        return mesh;
    }

    LitVariant variant = LitVariant::pageCurl;
    int lighting = 1;
    CLight lights[3];
    CRecordingCard* last = nullptr;
};

class LitDrawTest : public GLFixture {
protected:
    void SetUp() override
    {
        GLFixture::SetUp();
        // The view transform is shared beyond this fixture, so TearDown sets the identity flag
        // back to 0.
        GetViewTransform().SetIdentity(1);
        BeginImage(kWidth, kHeight);
        glDisable(GL_TEXTURE_2D);
        card.SetRect(RECT{8, 6, 56, 42});
        card.SetTexCoords({0.0f, 1.0f}, {0.0f, 1.0f});
        card.lights[0].enabled = 1;
        card.lights[0].position.Set(0.0f, 0.0f, 1.0f);
    }
    void TearDown() override
    {
        GetViewTransform().SetIdentity(0);
        GLFixture::TearDown();
    }
    // Each call starts from opaque black, so no earlier draw shows through. The pixel read is the
    // centre of the card's rect: (8 + 56) / 2 = 32 and (6 + 42) / 2 = 24.
    DWORD Middle()
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        card.Draw(255);
        return Pixel(32, 24);
    }
    CLitCard card;
};

} // namespace

TEST_F(LitDrawTest, LightChangesTheCardsBrightnessAndTheStatesGoOffAfter)
{
    // With texturing off the unlit card must be pure white, which gives the lit draws a fixed
    // value to differ from. The mask drops alpha from the comparison.
    card.lighting = 0;
    const DWORD unlit = Middle();
    EXPECT_EQ(unlit & 0xFFFFFF, 0xFFFFFFu);
    struct Case {
        LitVariant variant;
        // The flag is the one variant here that expects face culling.
        std::vector<GLenum> on;
    } cases[] = {{LitVariant::flag, {GL_LIGHTING, GL_NORMALIZE, GL_CULL_FACE, GL_LIGHT0}},
                 {LitVariant::pageCurl, {GL_LIGHTING, GL_NORMALIZE, GL_LIGHT0}},
                 {LitVariant::circleWave, {GL_LIGHTING, GL_NORMALIZE, GL_LIGHT0}}};
    for (const Case& c : cases) {
        card.lighting = 1;
        card.variant = c.variant;
        const DWORD lit = Middle();
        EXPECT_NE(lit & 0xFFFFFF, unlit & 0xFFFFFF) << static_cast<int>(c.variant);
        // The next line reads through this pointer, so a missing mesh has to end the test first.
        ASSERT_NE(card.last, nullptr);
        EXPECT_EQ(card.last->onDuringDraw, c.on) << static_cast<int>(c.variant);
        for (GLenum state : {GL_LIGHTING, GL_CULL_FACE, GL_LIGHT0})
            EXPECT_FALSE(glIsEnabled(state)) << static_cast<int>(c.variant) << " leaves " << state << " on";
    }
}
