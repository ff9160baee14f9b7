/*
 * Checks the effect that draws an object's picture undistorted, from its registry entry and empty
 * record through its mesh and settings dialog to the pixels it puts on screen. The drawing tests
 * share a fixture that opens a GL image, hands the effect a texture and reads the frame back.
 * There an effect gets its rectangle, texture coordinates, texture and dirty flag before Draw,
 * because drawing compiles a list that is replayed until the effect is marked dirty again. The
 * dialog tests follow the two-way link between an effect and its page, and the messages that make
 * the page load or save.
 */
#include "formfx/EffectSettingsDlg.h"
#include "formfx/FormEffectRegistry.h"
#include "formfx/NoFormEffect.h"
#include "geometry/Mesh2D.h"
#include "model/Scene.h"
#include "geometry/GLTexture.h"
#include "geometry/tests/GLFixture.h"
#include "platform/Archive.h"
#include "platform/MemFile.h"
#include "platform/TestFolder.h"
#include "platform/Wnd.h"
#include "geometry/ViewTransform.h"

#include <gtest/gtest.h>

namespace {

class NoFormEffectDrawTest : public GLFixture {
protected:
    void SetUp() override
    {
        // The base comes first, since the GL calls below need a current context.
        GLFixture::SetUp();
        GetViewTransform().SetIdentity(1);
        BeginImage(kWidth, kHeight);
        glEnable(GL_TEXTURE_2D);
        // Modulate multiplies the texture by the current colour, which is how opacity can reach a
        // pixel. With blending off the result is written as it is, alpha included, so a test can
        // read the opacity straight from the frame.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glDisable(GL_BLEND);
    }
    void TearDown() override
    {
        // Deleted while the base still keeps its context. Zero means that no texture was attached
        // or that the test has already deleted it.
        if (m_texture) glDeleteTextures(1, &m_texture);
        GetViewTransform().SetIdentity(0);
        GLFixture::TearDown();
    }

    // An effect over a w x h image at (0, 0) whose texture is exactly the image.
    void Attach(CNoFormEffect& effect, const std::vector<DWORD>& pixels, int w, int h)
    {
        // This overwrites the previous handle, so a test that attaches more than once deletes the
        // old texture first.
        m_texture = static_cast<GLuint>(CreateGLTexture(pixels.data(), SIZE{w, h}, false));
        effect.SetRect({0, 0, w, h});
        effect.SetTexCoords({0.0f, 1.0f}, {0.0f, 1.0f});
        effect.SetTexture(m_texture);
        effect.SetDirty(1);
    }

    GLuint m_texture = 0;
};

} // namespace

TEST(NoFormEffectTest, ANewEffectAndItsRegistration)
{
    // Registered before main: the registrar survived linking.
    const auto* info = CFormEffectRegistry::Instance().Lookup(-1);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, "No Form FX");
    EXPECT_EQ(info->category, 1);
    auto effect = CFormEffectRegistry::Instance().CreateEffect(-1);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetType(), -1);
    EXPECT_EQ(effect->GetName(), "No Form FX");
    EXPECT_EQ(effect->GetCategory(), 1);
    EXPECT_EQ(effect->HasStayOnly(), 1);
    EXPECT_EQ(effect->GetRenderFlags(), 1);
    EXPECT_EQ(effect->GetTimerPeriod(), 50);
    EXPECT_EQ(effect->GetMesh(), nullptr);
    EXPECT_EQ(effect->GetOutline(), nullptr);
    EXPECT_EQ(effect->GetSourceImage(), nullptr);
    EXPECT_EQ(effect->GetParams().GetType(), -1);

    // An unknown id gives null here, while CreateEffectOrNone answers with the effect of type -1.
    EXPECT_EQ(CFormEffectRegistry::Instance().CreateEffect(9999), nullptr);
    auto fallback = CFormEffectRegistry::Instance().CreateEffectOrNone(9999);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->GetType(), -1);

    // The object writes the id; the effect itself adds nothing.
    CMemFile file;
    {
        // The archive buffers its output and flushes it when destroyed, so the length is read only
        // after this block.
        CArchive ar(&file, CArchive::store);
        effect->Serialize(ar);
    }
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST(NoFormEffectTest, BoundsBuildTheMeshAndLeaveItDirty)
{
    CNoFormEffect effect;
    effect.SetRect({10, 20, 50, 40});
    effect.SetTexCoords({0.25f, 0.75f}, {0.125f, 0.875f});
    effect.SetDirty(1);
    RECT r;
    effect.GetBounds(r, CObjectTransform());
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 50);
    EXPECT_EQ(r.bottom, 40);
    ASSERT_NE(effect.GetMesh(), nullptr);
    // Asking for bounds builds the mesh but compiles no list, so the flag must survive for the
    // next Draw.
    EXPECT_EQ(effect.IsDirty(), 1);
    const auto* mesh = dynamic_cast<const CMesh2D*>(effect.GetMesh());
    ASSERT_NE(mesh, nullptr);
    // The first pair is the range of u, the second that of v: vertex 0 takes both lower ends,
    // vertex 2, the opposite corner, both upper ends.
    EXPECT_EQ(mesh->GetVertices()[0].uv, CFPoint(0.25f, 0.125f));
    EXPECT_EQ(mesh->GetVertices()[2].uv, CFPoint(0.75f, 0.875f));
}

TEST(NoFormEffectTest, DialogAndEffectClearEachOthersLinks)
{
    CWnd page;
    ASSERT_TRUE(page.CreateEx(0, "AfxWnd", "effect page", WS_OVERLAPPED, 0, 0, 400, 500, nullptr, 0));
    {
        auto effect = std::make_unique<CNoFormEffect>();
        std::unique_ptr<CEffectSettingsDlg> dialog = effect->CreateSettingsDialog(&page);
        ASSERT_NE(dialog, nullptr);
        // The empty page: a child window of 151 x 236 dialog units without controls.
        ASSERT_TRUE(::IsWindow(dialog->m_hWnd));
        EXPECT_EQ(dialog->GetTemplateId(), 1347);
        EXPECT_TRUE(dialog->GetStyle() & WS_CHILD);
        EXPECT_EQ(dialog->GetParent(), &page);
        EXPECT_EQ(dialog->GetWindow(GW_CHILD), nullptr);
        // MapDialogRect turns dialog units into pixels by the dialog's own font, so no pixel size
        // is fixed here.
        CRect expected(0, 0, 151, 236);
        dialog->MapDialogRect(&expected);
        CRect client;
        dialog->GetClientRect(&client);
        EXPECT_EQ(client.Width(), expected.Width());
        EXPECT_EQ(client.Height(), expected.Height());
        EXPECT_EQ(dialog->GetEffect(), effect.get());
        EXPECT_EQ(dialog->GetEffectType(), -1);
        // The effect goes first here and the dialog outlives it; the next block takes the other
        // order. Whichever dies first must clear the pointer held by the survivor.
        effect.reset();
        EXPECT_EQ(dialog->GetEffect(), nullptr);
    }
    {
        CNoFormEffect effect;
        auto dialog = effect.CreateSettingsDialog(&page);
        EXPECT_EQ(effect.GetSettingsDialog(), dialog.get());
        dialog.reset();
        EXPECT_EQ(effect.GetSettingsDialog(), nullptr);
    }
    {
        // The link is one to one. Moving a to the second effect releases the first, and attaching
        // b to that second effect releases a.
        CNoFormEffect first, second;
        CEffectSettingsDlg a(1347), b(1347);
        a.AttachEffect(&first);
        a.AttachEffect(&second);
        EXPECT_EQ(first.GetSettingsDialog(), nullptr);
        EXPECT_EQ(second.GetSettingsDialog(), &a);
        b.AttachEffect(&second);
        EXPECT_EQ(a.GetEffect(), nullptr);
        EXPECT_EQ(second.GetSettingsDialog(), &b);
    }
}

TEST_F(NoFormEffectDrawTest, ConstructionReservesNoListNames)
{
    const GLuint before = glGenLists(1);
    {
        CNoFormEffect effect;
    }
    // List names are expected in sequence, so one taken by the constructor and still held would
    // push this past before + 1.
    const GLuint after = glGenLists(1);
    EXPECT_EQ(after, before + 1);
    glDeleteLists(before, 1);
    glDeleteLists(after, 1);
}

TEST_F(NoFormEffectDrawTest, DrawsTheImageOverItsTransformedRectangle)
{
    // 16 x 8 pixels, each one its own colour.
    std::vector<DWORD> pixels(16 * 8);
    // Red grows with x and green with y, so a shifted, mirrored or swapped axis changes the
    // colours. Pixel (3, 2) is 0xFF304040.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x) pixels[static_cast<size_t>(y * 16 + x)] = 0xFF000000u | static_cast<DWORD>(x * 16) << 16 | static_cast<DWORD>(y * 32) << 8 | 0x40;
    CNoFormEffect effect;
    Attach(effect, pixels, 16, 8);
    CObjectTransform t;
    t.position = {30.0f, 20.0f};
    t.scale = {2.0f, 2.0f};
    effect.SetTransform(t);
    // With bit 4 clear the filtering is not linear, so each image pixel becomes an exact 2 x 2
    // block.
    effect.SetRenderFlags(0);
    effect.Draw(255);
    const std::vector<DWORD> frame = Frame();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Doubled, the image covers 32 x 16 pixels from (30, 20). Frame pixel (33, 25) must
            // show image pixel (1, 2), and everything outside stays 0.
            const bool inside = x >= 30 && x < 62 && y >= 20 && y < 36;
            const DWORD expected = inside ? pixels[static_cast<size_t>((y - 20) / 2 * 16 + (x - 30) / 2)] : 0u;
            ASSERT_EQ(frame[static_cast<size_t>(y * kWidth + x)], expected) << x << ", " << y;
        }
}

TEST_F(NoFormEffectDrawTest, TheDecorationModeBitChoosesLinearFiltering)
{
    const std::vector<DWORD> checker = {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000};
    // Values 0 to 7 give every combination of the three low bits, which shows that the other two
    // do not affect the filtering.
    for (int flags = 0; flags < 8; ++flags) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        CNoFormEffect effect;
        Attach(effect, checker, 2, 2);
        CObjectTransform t;
        t.scale = {8.0f, 8.0f};
        effect.SetTransform(t);
        effect.SetRenderFlags(flags);
        effect.Draw(255);
        const std::vector<DWORD> frame = Frame();
        int blended = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // The checker holds only black and white, so a red value in between can come only
                // from mixing neighbours.
                const DWORD red = (frame[static_cast<size_t>(y * kWidth + x)] >> 16) & 0xFF;
                blended += red != 0 && red != 255;
            }
        if (flags & 4)
            EXPECT_GT(blended, 0) << flags;
        else
            EXPECT_EQ(blended, 0) << flags;
        glDeleteTextures(1, &m_texture);
        // Zeroed so that TearDown does not delete the same name again after the last pass.
        m_texture = 0;
    }
}

TEST_F(NoFormEffectDrawTest, OpacityIsCompiledIntoTheListUntilDirty)
{
    CNoFormEffect effect;
    Attach(effect, {0xFFFFFFFF}, 1, 1);
    CObjectTransform t;
    t.scale = {4.0f, 4.0f};
    effect.SetTransform(t);
    effect.Draw(127); // opacity 0.5 of 255, truncated
    EXPECT_EQ(Pixel(1, 1) >> 24, 127u);
    EXPECT_EQ(effect.IsDirty(), 0);
    // A later draw at another opacity replays the list as it was compiled.
    effect.Draw(255);
    EXPECT_EQ(Pixel(1, 1) >> 24, 127u);
    effect.SetDirty(1);
    effect.Draw(255);
    EXPECT_EQ(Pixel(1, 1) >> 24, 255u);
}

TEST_F(NoFormEffectDrawTest, TheSceneInstallsTheRenderersSwapAsThePresenter)
{
    int presented = 0;
    // The counter sits at the end of the chain: presenting the effect canvas must go through the
    // swap the scene installed and arrive here exactly once.
    SetCanvasPresenter([&](void*, const DWORD*, int, int) { ++presented; });
    renderer->SelectTarget(0);
    const CTestFolder folder; // the scene's settings records go here
    DestroyScene();
    int canvasStandIn = 0;
    // The canvas pointer is just the address of an int, so nothing on this path may use it as a
    // real window.
    GetScene().Initialize(reinterpret_cast<CWnd*>(&canvasStandIn));
    // The scene brings its own renderer; draw into its canvas target as the canvas would.
    GetGLRenderer()->SetCanvasClientSize(8, 8);
    GetGLRenderer()->SelectTarget(0);
    PresentFormEffectCanvas();
    EXPECT_EQ(presented, 1);
    DestroyScene();
    // The presenter holds a reference to the local counter and must be gone before the test
    // returns.
    SetCanvasPresenter(nullptr);
}

namespace {
// Counts the data exchanges of each direction.
class CCountingSettingsDlg : public CEffectSettingsDlg {
public:
    CCountingSettingsDlg() : CEffectSettingsDlg(CNoFormEffect::kTemplateId) {}
    // A set flag means from the controls to the data, a save; a clear one means a load.
    void DoDataExchange(CDataExchange* dx) override { ++(dx->m_bSaveAndValidate ? saves : loads); }
    int saves = 0;
    int loads = 0;
};
} // namespace

TEST(NoFormEffectTest, TheDialogReloadsOnRequestAndEnterOrEscapeKeepItOpen)
{
    CWnd page;
    ASSERT_TRUE(page.CreateEx(0, "AfxWnd", "effect page", WS_OVERLAPPED, 0, 0, 400, 500, nullptr, 0));
    CCountingSettingsDlg dialog;
    ASSERT_TRUE(dialog.CreatePage(&page));
    // Creating the page may already have exchanged data, so counting starts afresh here.
    dialog.saves = dialog.loads = 0;
    NMHDR reload;
    reload.hwndFrom = page.m_hWnd;
    reload.code = EFFECTNOTIFY_RELOAD;
    ::SendMessage(dialog.m_hWnd, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&reload));
    EXPECT_EQ(dialog.loads, 1);
    ::SendMessage(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
    // Enter saves the controls and Escape loads them again. A plain dialog would end on either,
    // but this one is a child of the page and must remain.
    EXPECT_EQ(dialog.saves, 1);
    ::SendMessage(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(dialog.loads, 2);
    EXPECT_TRUE(::IsWindow(dialog.m_hWnd));
}
