// The texture steps of a graphic object on the real OpenGL driver: the image into the texture,
// the texture through the form effect onto the canvas, and the off-screen preparation for
// playback.

#include "model/tests/SquarePath.h"
#include "geometry/tests/GLFixture.h"

#include "formfx/FormEffect.h"
#include "formfx/FreeForm.h"
#include "geometry/tests/ArchiveBytes.h"
#include "geometry/ArgbImage.h"
#include "geometry/BezierPath.h"
#include "geometry/CanvasWindow.h"
#include "geometry/ViewTransform.h"
#include "model/Curver.h"
#include "model/Scene.h"
#include "panels/TCItem.h"
#include "platform/TestFolder.h"

namespace {

std::unique_ptr<CCurver> Square(float half)
{
    return std::make_unique<CCurver>(SquarePath(half));
}

int Red(DWORD c) { return static_cast<int>((c >> 16) & 0xFF); }

}  // namespace

class GraphObjGLTest : public GLFixture {
protected:
    void SetUp() override
    {
        DestroyScene();
        SetCanvasWnd(nullptr);
        GLFixture::SetUp();
        GetViewTransform().SetIdentity(1);
    }
    void TearDown() override
    {
        GetViewTransform().SetIdentity(0);
        GLFixture::TearDown();
        DestroyScene();
    }
    CTestFolder m_folder;
};

TEST_F(GraphObjGLTest, ImageReachesTheCanvasThroughTheFormEffect)
{
    auto c = Square(10.0f);
    c->TransformField().position = CFPoint(32.0f, 24.0f);
    c->RebuildImage();
    ASSERT_NE(c->GetImage(), nullptr);
    c->GetImage()->Fill(0xFFFF0000);
    c->Render();
    EXPECT_GT(c->GetTexture().GetName(), 0);
    EXPECT_EQ(c->NeedsRebuild(), 0);

    BeginCanvas(RECT{0, 0, kWidth, kHeight}, 0xFF000000);
    c->ApplyFormEffect();
    EXPECT_EQ(Red(Pixel(32, 24)), 255);
    EXPECT_EQ(Red(Pixel(2, 2)), 0);

    // Half opacity blends over the background (the object is brought to a frame first, which
    // tells the effect to draw again).
    c->SetAlpha(0.5f);
    c->GetFormEffect()->SetDirty(1);
    BeginCanvas(RECT{0, 0, kWidth, kHeight}, 0xFF000000);
    // The blending the scene's render pass sets up around its objects.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    c->ApplyFormEffect();
    EXPECT_NEAR(Red(Pixel(32, 24)), 127, 2);
}

TEST_F(GraphObjGLTest, PrepareTextureForPlayback)
{
    auto c = Square(6.0f);
    c->GetTimeLineItem()->visible = 0;
    c->PrepareTexture(0);
    EXPECT_EQ(c->IsTextureReady(), 0);
    EXPECT_EQ(c->NeedsRebuild(), 1);

    c->GetTimeLineItem()->visible = 1;
    c->PrepareTexture(0);
    EXPECT_EQ(c->IsTextureReady(), 1);
    EXPECT_EQ(c->NeedsRebuild(), 0);
    EXPECT_EQ(c->IsDirty(), 0);
    ASSERT_NE(c->GetImage(), nullptr);
    EXPECT_GT(c->GetTexture().GetName(), 0);
    c->ResetTextureReady();
    EXPECT_EQ(c->IsTextureReady(), 0);
}

// A mesh effect's lattice lies on the picture's rectangle. An effect given to an object whose
// texture holds no picture yet took the texture's first rectangle (256 x 256 at the origin),
// and the first drawing carried the lattice onto the picture: the project Save wrote then was not
// the one it wrote before, and the step that gave the effect held neither. Save writes the same
// bytes before a drawing and after it.
TEST_F(GraphObjGLTest, ADrawingChangesNoSavedByteOfAMeshEffect)
{
    auto c = Square(10.0f);
    c->TransformField().position = CFPoint(32.0f, 24.0f);
    c->SetFormEffect(std::make_unique<CFreeForm>(), nullptr);
    auto* mesh = dynamic_cast<CFreeForm*>(c->GetFormEffect());
    ASSERT_NE(mesh, nullptr);
    auto store = [&] { return StoreBytes([&](CArchive& ar) { c->Serialize(ar); }); };
    auto draw = [&] {
        c->PrepareTexture(0);
        BeginCanvas(RECT{0, 0, kWidth, kHeight}, 0xFF000000);
        c->ApplyFormEffect();
    };
    const std::vector<BYTE> given = store();
    draw();
    EXPECT_TRUE(store() == given) << "the first drawing moved the lattice";
    const RECT picture = c->GetPictureRect();
    EXPECT_EQ(CRect(mesh->GetRect()), CRect(picture));

    // A dragged lattice point keeps its place through drawings as through Save.
    ASSERT_FALSE(mesh->Grid().points.empty());
    mesh->Grid().points[0] += CFPoint(3.0f, 2.0f);
    const std::vector<BYTE> dragged = store();
    draw();
    draw();
    EXPECT_TRUE(store() == dragged);
}
