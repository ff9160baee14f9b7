// The lit members of the water family: Flag's strips and wave, the circular wave surface of
// "Circle water wave", their registrations, and the light dialog their page runs.

#include "../../formfx/tests/EffectTestUtil.h"
#include "../../model/tests/SceneFixture.h"
#include "formfx/CircleWaterWaveForm.h"
#include "formfx/FormEffectRegistry.h"
#include "formfx/WaveDlg.h"
#include "fx3d/CircleWaveMesh.h"
#include "fx3d/FlagForm.h"
#include "fx3d/FlagMesh.h"
#include "MeshViewFixture.h"
#include "model/Comandmanger.h"
#include "panels/CustomControls.h"
#include "panels/EyeLightDlg.h"
#include "panels/LightCtrl.h"
#include "panels/PageDialogs.h"
#include "panels/SliderCtrlBar.h"
#include "platform/ModalScript.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cmath>

namespace {
constexpr float kPi = 3.14159265358979f;

bool Finite(const CVector3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
} // namespace

// An effect's own type is its registry id, 5 or 6, while its parameters report type 3 for both, so
// the two numbers can't stand in for each other.
TEST(WaterSurfaceTest, FlagAndCircleWaterWaveAreRegisteredAs3DFormEffects)
{
    struct Case {
        int id;
        const char* name;
        float strength, frequency, velocity;
        int lighting;
    } cases[] = {{5, "Flag", 100.0f, 20.0f, 20.0f, 1}, {6, "Circle water wave", 30.0f, 20.0f, 10.0f, 0}};
    for (const Case& c : cases) {
        const auto* info = CFormEffectRegistry::Instance().Lookup(c.id);
        ASSERT_NE(info, nullptr) << c.id;
        EXPECT_EQ(info->name, c.name);
        EXPECT_EQ(info->category, 2);
        std::unique_ptr<CFormEffect> effect = CFormEffectRegistry::Instance().CreateEffect(c.id);
        auto* water = dynamic_cast<CWaterWobbleForm*>(effect.get());
        ASSERT_NE(water, nullptr) << c.name;
        EXPECT_EQ(water->GetType(), c.id);
        EXPECT_EQ(water->Wave().Key().strength, c.strength);
        EXPECT_EQ(water->Wave().Key().frequency, c.frequency);
        EXPECT_EQ(water->Wave().Key().velocity, c.velocity);
        EXPECT_EQ(water->GetLighting(), c.lighting);
        EXPECT_EQ(water->GetHideLightControls(), 0);
        EXPECT_EQ(water->GetParams().GetType(), 3);
        CWaveSliderRanges ranges;
        water->GetSliderRanges(ranges);
        EXPECT_EQ(ranges.frequency[0], 10.0f);
        EXPECT_EQ(ranges.velocity[1], 100.0f);
        // Progress never wraps.
        water->Wave().Key().progress = 800.0f;
        // One step adds 1 to the progress of both effects although their velocities are 20 and 10,
        // so the velocity doesn't scale the stored counter.
        water->Step();
        EXPECT_EQ(water->Wave().Key().progress, 801.0f);
    }
}

class WaterSurfaceMeshTest : public MeshViewFixture {
protected:
    // The step has to be set between SetSize and Build. It grows with the sides: 400 x 300 gives
    // 700 / 408, about 1.72, and 60 x 40 gives about 0.25.
    static std::unique_ptr<CFlagMesh> Flag(int width, int height)
    {
        auto mesh = std::make_unique<CFlagMesh>();
        mesh->SetSize(width, height);
        mesh->SetStep(static_cast<float>(width + height) / 408.0f);
        mesh->Build();
        return mesh;
    }
};

TEST_F(WaterSurfaceMeshTest, FlagStripsCoverTheRectangleWithoutSharing)
{
    struct Case {
        int width, height;
        bool strips;
    } cases[] = {{400, 300, true}, {60, 40, true}, {1, 1, true}, {0, 10, false}, {10, 0, false}};
    for (const Case& c : cases) {
        auto mesh = Flag(c.width, c.height);
        const float W = mesh->GetWorldWidth(), H = mesh->GetWorldHeight();
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(mesh->GetFaceCount() > 0, c.strips);
        // A rectangle with a zero side must come out with no faces, which leaves nothing further
        // to measure.
        if (!c.strips) continue;
        // The cast drops the unfinished last step: if the width held 10.7 steps, n would be 10 and
        // the expected capacity 4 * 14 + 4 = 60.
        const int n = static_cast<int>(W / mesh->GetStep());
        EXPECT_EQ(mesh->GetCapacity(), 4 * (n + 4) + 4);
        // Strips are fans of their own vertices, counter-clockwise towards the eye, and together
        // they cover the rectangle.
        double area = 0.0;
        for (int f = 0; f < mesh->GetFaceCount(); ++f) {
            const CMeshFace& face = mesh->Face(f);
            const CVector3f& a = mesh->Vertex(face.indices[0]).position;
            const CVector3f& b = mesh->Vertex(face.indices[1]).position;
            const CVector3f& p = mesh->Vertex(face.indices[2]).position;
            // The cross product is twice the signed area of the triangle: (0,0), (2,0), (0,2)
            // gives 4, hence an area of 2. It is worked out in double so that thin strips don't
            // lose their area to rounding, and the small negative tolerance lets degenerate
            // triangles pass.
            const double cross = (static_cast<double>(b.x) - a.x) * (static_cast<double>(p.y) - a.y) -
                                 (static_cast<double>(b.y) - a.y) * (static_cast<double>(p.x) - a.x);
            EXPECT_GE(cross, -1e-6) << f;
            area += cross / 2.0;
        }
        // With no triangle turned the wrong way, a gap makes the sum too small and an overlap
        // makes it too large. The tolerance is a thousandth of the area, so it suits small and
        // large rectangles alike.
        EXPECT_NEAR(area, static_cast<double>(W) * H, 1e-3 * W * H);
        for (int i = 0; i < mesh->GetVertexCount(); ++i) {
            const CVertex3D& v = mesh->Vertex(i);
            EXPECT_EQ(v.position.z, -mesh->GetEyeDepth());
            EXPECT_LE(std::fabs(v.position.x), W / 2 + 1e-4f);
            // The texture spans the rectangle once: x = -W/2 maps to u = 0 and x = W/2 to u = 1.
            // The vertical axis is flipped, so the top edge y = H/2 maps to v = 0.
            EXPECT_NEAR(v.uv.x, v.position.x / W + 0.5f, 1e-4f);
            EXPECT_NEAR(v.uv.y, 0.5f - v.position.y / H, 1e-4f);
        }
    }
}

TEST_F(WaterSurfaceMeshTest, FlagWaveGrowsFromTheFixedLeftEdge)
{
    // Both meshes have the same size and step, so equal indices mean the same point, and the flat
    // mesh supplies the x each vertex had before the wave.
    const auto flat = Flag(400, 300);
    auto waved = Flag(400, 300);
    const CFlagWave wave{10.0f, 2.0f, 2.0f, 0.0f};
    waved->Wave(wave);
    const float W = flat->GetWorldWidth(), depth = flat->GetEyeDepth();
    // Together with the added frequency * pi, this factor makes the phase 0 at the left edge and 4
    // pi at the right one for frequency 2. At x = -3W/8, for example, a is 0.125 and the phase is
    // pi/2, so the lift is 0.125 * 10 = 1.25.
    const float k = wave.frequency * 2.0f * kPi / W;
    ASSERT_EQ(flat->GetVertexCount(), waved->GetVertexCount());
    int zeros = 0;
    for (int i = 0; i < flat->GetVertexCount(); ++i) {
        const float x = flat->Vertex(i).position.x;
        // Flat vertices lie at -depth, so adding the depth leaves only what the wave contributed.
        const float lift = waved->Vertex(i).position.z + depth;
        const float a = x / W + 0.5f;
        EXPECT_NEAR(lift, a * wave.strength * std::sin(x * k + wave.frequency * kPi), 1e-3f) << i;
        EXPECT_LE(std::fabs(lift), wave.strength + 1e-4f);
        ASSERT_TRUE(Finite(waved->Vertex(i).position) && Finite(waved->Vertex(i).normal)) << i;
        // Two whole periods over the width: no lift at the edges, the quarters and the middle.
        for (float at : {-W / 2, -W / 4, 0.0f, W / 4, W / 2})
            if (std::fabs(x - at) < 1e-4f) {
                EXPECT_NEAR(lift, 0.0f, 1e-3f) << x;
                ++zeros;
            }
        if (std::fabs(x + W / 2) < 1e-4f) {
            // The amplitude factor is exactly 0 at the left edge, so this comparison needs no
            // tolerance.
            EXPECT_EQ(waved->Vertex(i).position.z, -depth);
        }
    }
    // Guards against an empty check: the zero-lift comparison runs only for vertices that happen
    // to lie at one of the five positions.
    EXPECT_GT(zeros, 4);
}

TEST_F(WaterSurfaceMeshTest, CircleSurfaceIsClippedToTheRectangleAndDeformedEveryFrame)
{
    struct Case {
        int width, height;
    } cases[] = {{400, 300}, {60, 60}, {1, 200}, {200, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        CCircleWaveMesh mesh;
        mesh.SetSize(c.width, c.height);
        CWaveKey wave;
        // Strength 0 with a non-zero frequency and progress shows that the strength alone flattens
        // the surface, and it lets the built vertices be compared with one fixed depth.
        wave.strength = 0.0f;
        wave.frequency = 2.0f;
        wave.velocity = 1.0f;
        wave.progress = 3.0f;
        mesh.SetWave(wave);
        // Setting the wave doesn't build anything: the angular count stays at its initial 10 until
        // Build raises it to 60.
        EXPECT_EQ(mesh.GetAngularCount(), 10);
        mesh.Build();
        EXPECT_EQ(mesh.GetAngularCount(), 60);
        EXPECT_EQ(mesh.GetFaceCapacity(), 7620);
        EXPECT_GE(mesh.GetFlatVertexCount(), 60 * 60 + 1);
        ASSERT_GT(mesh.GetVertexCount(), 0);
        const float W = mesh.GetWorldWidth(), H = mesh.GetWorldHeight();
        int onBorder = 0;
        for (const CVertex3D& v : mesh.GetBaseVertices()) {
            EXPECT_LE(std::fabs(v.position.x), W / 2 + 1.001f);
            EXPECT_LE(std::fabs(v.position.y), H / 2 + 1.001f);
            // Strength 0 is flat at the eye depth.
            EXPECT_EQ(v.position.z, -100.0f);
            // The clipping border lies 0.01 outside half the width. At least one vertex must sit
            // on it, which shows that the surface reached past the sides and was cut there, even
            // for the 1 x 200 and 200 x 1 shapes.
            if (std::fabs(std::fabs(v.position.x) - (W / 2 + 0.01f)) < 1e-4f) ++onBorder;
        }
        EXPECT_GT(onBorder, 0);
        for (int f = 0; f < mesh.GetFaceCount(); ++f)
            for (int k = 0; k < 3; ++k) {
                const int index = mesh.Face(f).indices[k];
                // Clipping changes which vertices exist, so each face index is checked against the
                // final vertex count, with a fatal assertion because a bad index makes the mesh
                // unusable.
                ASSERT_TRUE(index >= 0 && index < mesh.GetVertexCount()) << f;
            }
        // After a deformation the centre follows the wave at r = 0.
        wave.strength = 4.0f;
        mesh.SetWave(wave);
        // A new wave takes effect through Deform without another Build, and the return value is
        // the number of vertices handled.
        EXPECT_EQ(mesh.Deform(), mesh.GetVertexCount());
        const float D = std::sqrt(W * W + H * H);
        for (size_t i = 0; i < mesh.GetBaseVertices().size(); ++i) {
            ASSERT_TRUE(Finite(mesh.Vertex(static_cast<int>(i)).position)) << i;
            // The base vertices keep their undeformed positions under the same indices as the
            // displayed ones, so the centre can still be found here by its exact zero coordinates.
            const CVector3f& base = mesh.GetBaseVertices()[i].position;
            if (base.x == 0.0f && base.y == 0.0f) {
                // At the centre only the progress term of the phase is left, scaled by the full
                // diagonal D. If D were 240, the phase would be 24 pi / 240 = 0.1 pi and z would
                // be 4 * 0.951 - 100, about -96.2.
                EXPECT_NEAR(mesh.Vertex(static_cast<int>(i)).position.z, 4.0f * std::cos(3.0f * 2.0f * 4.0f * kPi / D) - 100.0f, 1e-4f);
            }
        }
    }
    CCircleWaveMesh none;
    // A zero width must give an empty mesh, and deforming that mesh must report 0 vertices.
    none.SetSize(0, 10);
    none.Build();
    EXPECT_EQ(none.GetVertexCount(), 0);
    EXPECT_EQ(none.Deform(), 0);
}

TEST_F(WaterSurfaceMeshTest, CircleWaterWaveRebuildsOnlyForANewViewportSize)
{
    CCircleWaterWaveForm effect;
    effect.SetRect(RECT{10, 10, 70, 50});
    effect.SetTexCoords({0.0f, 1.0f}, {0.0f, 1.0f});
    effect.Deform();
    auto* mesh = dynamic_cast<const CCircleWaveMesh*>(effect.GetMesh());
    ASSERT_NE(mesh, nullptr);
    // A mark the deformation leaves alone.
    const_cast<CCircleWaveMesh*>(mesh)->Vertex(0).uv = CFPoint(-5.0f, -5.0f);
    effect.Wave().Key().progress = 9.0f;
    effect.Deform();
    // The mesh is fetched again after each Deform, so the test doesn't rely on the effect keeping
    // the same object.
    mesh = dynamic_cast<const CCircleWaveMesh*>(effect.GetMesh());
    // Texture coordinates here run from 0 to 1, so a build wouldn't produce -5. Finding it again
    // proves that only the deformation ran.
    EXPECT_EQ(mesh->Vertex(0).uv.x, -5.0f);
    EXPECT_FLOAT_EQ(mesh->GetWave().progress, 9.0f);
    // The progress reaches the mesh unchanged, but the strength is scaled: the registered default
    // of 30 arrives as 3 for this rectangle.
    EXPECT_FLOAT_EQ(mesh->GetWave().strength, 3.0f);
    // The effect's rectangle stays the same and only the viewport shrinks, so the lost mark below
    // can be put down to the viewport size alone.
    BeginImage(kWidth / 2, kHeight / 2);
    effect.Deform();
    EXPECT_NE(dynamic_cast<const CCircleWaveMesh*>(effect.GetMesh())->Vertex(0).uv.x, -5.0f);
}

class WaterLightPageTest : public SceneTest {
protected:
    // A selected ellipse with the water effect of the id, and the effect's settings page over
    // `page`, which counts what it is told.
    static void ShowWaterEffect(CScene& s, int id, CCountingPage& page, CWaterWobbleForm*& effect,
                                std::unique_ptr<CEffectSettingsDlg>& dialog)
    {
        CGraphObj* o = AddSelectedEllipse(s, 0, 10);
        o->SetFormEffect(CFormEffectRegistry::Instance().CreateEffect(id));
        effect = dynamic_cast<CWaterWobbleForm*>(o->GetFormEffect());
        ASSERT_NE(effect, nullptr);
        ASSERT_TRUE(page.CreateEx(0, "AfxWnd", "effect page", WS_OVERLAPPED, 0, 0, 400, 500, nullptr, 0));
        dialog = effect->CreateSettingsDialog(&page);
        ASSERT_NE(dialog, nullptr);
    }
};

TEST_F(WaterLightPageTest, ModifyLightMakesOneUndoStepPerChangeAndCancelPutsTheLightsBack)
{
    RegisterCustomControls(nullptr);
    InstallEyeLightDialogs();
    CScene& s = InitializedScene();
    for (int id : {5, 6}) {
        SCOPED_TRACE(id);
        CCountingPage page;
        CWaterWobbleForm* effect = nullptr;
        std::unique_ptr<CEffectSettingsDlg> dialog;
        ShowWaterEffect(s, id, page, effect, dialog);
        if (HasFatalFailure()) return;
        for (int answer : {IDCANCEL, IDOK}) {
            // Read anew for each answer, since this is the value that Cancel must restore and OK
            // must replace.
            const float z = effect->GetLights()[0].position.z;
            // Emptying the undo list and the page's counter makes the checks after the dialog
            // count this run alone.
            GetComandManager().Clear();
            page.changes = 0;
            ModalAnswer run;
            run.result = answer;
            // This runs against the open light dialog, before the scripted answer ends it, so what
            // it checks is the live update and not the final result.
            run.act = [&](CWnd* window) {
                auto* bar = dynamic_cast<CSliderCtrlBar*>(window->GetDlgItem(CEyeLightDlg::kLight1Z));
                auto* square = dynamic_cast<CLightCtrl*>(window->GetDlgItem(CEyeLightDlg::kLightCtrl));
                ASSERT_NE(bar, nullptr);
                ASSERT_NE(square, nullptr);
                EXPECT_EQ(bar->GetPos(), static_cast<int>(z));
                // Light changes reach the page as queued messages. Only that message is taken out
                // and dispatched, so the page catches up without other pending input being
                // handled.
                const auto takeChanges = [&] {
                    MSG msg;
                    while (PeekMessage(&msg, dialog->m_hWnd, WM_LIGHTS_CHANGED, WM_LIGHTS_CHANGED, PM_REMOVE)) DispatchMessage(&msg);
                };
                // A click on the bar's far end, away from the thumb: the page takes the new z
                // while the dialog is still open.
                const int far = bar->m_thumbPos > (bar->m_trackLeft + bar->m_trackRight) / 2 ? bar->m_trackLeft : bar->m_trackRight;
                bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(far, 3));
                bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(far, 3));
                takeChanges();
                EXPECT_FLOAT_EQ(effect->GetLights()[0].position.z, static_cast<float>(bar->GetPos()));
                EXPECT_NE(bar->GetPos(), static_cast<int>(z));
                // Light 1 dragged in the square: likewise at once.
                const float x = effect->GetLights()[0].position.x;
                // The drag has to start on the light's current spot in the square to pick it up.
                // Only a move of more than 1 is required afterwards, so the test doesn't fix how
                // pixels scale to light coordinates.
                const POINT at = square->GetItemPos(LightItem::Light0);
                square->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
                square->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x + 20, at.y));
                square->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x + 20, at.y));
                takeChanges();
                EXPECT_GT(effect->GetLights()[0].position.x, x + 1.0f);
            };
            // The answer must be queued before the button is pressed, because the command runs the
            // dialog to its end before SendMessage returns.
            CModalScript::Push(ModalKind::Dialog, run);
            dialog->SendMessage(WM_COMMAND, MAKEWPARAM(CWaveDlg::kModifyLight, BN_CLICKED), 0);
            ASSERT_EQ(CModalScript::Records(ModalKind::Dialog).back().flags, 1436u);
            // One undo pair for each change that the record holds; Cancel puts the start back.
            // The lights of effect 6 are not in the object's record (nor in the saved project),
            // so its pairs change nothing and are not kept.
            if (answer == IDOK) EXPECT_NE(effect->GetLights()[0].position.z, z);
            else EXPECT_FLOAT_EQ(effect->GetLights()[0].position.z, z);
            if (answer == IDOK && id == 5) EXPECT_GT(GetComandManager().GetUndoCount(), 0);
            // OK leaves two notices, one for the slider click and one for the drag; Cancel adds a
            // third for putting the lights back.
            EXPECT_EQ(page.changes, answer == IDOK ? 2 : 3);
        }
        // The settings dialog was created on the page, so it goes first, while the page's window
        // still exists.
        dialog.reset();
        page.DestroyWindow();
    }
    // The dialog hooks are global and would otherwise stay installed for the tests that follow.
    SetEyeLightDialogFactory(nullptr);
    SetEyeLightDialog(nullptr);
}

// What the page does once the light dialog has ended (the changes still queued for it, Cancel's
// putting back) lets the loop run, and input handled there (an Undo, which builds the object, its
// effect and the page again) may delete the page and the run it holds: the run then touches
// neither again.
TEST_F(WaterLightPageTest, APageDeletedWhileTheLightDialogEndsIsNotTouchedAgain)
{
    RegisterCustomControls(nullptr);
    InstallEyeLightDialogs();
    CScene& s = InitializedScene();
    CCountingPage page;
    CWaterWobbleForm* effect = nullptr;
    std::unique_ptr<CEffectSettingsDlg> dialog;
    ShowWaterEffect(s, 5, page, effect, dialog);
    if (HasFatalFailure()) return;
    // The handle is kept because the dialog object is deleted while the command is being handled;
    // sending through the object would leave a call running on a destroyed window.
    const HWND pageWindow = dialog->m_hWnd;
    ModalAnswer run;
    run.result = IDCANCEL;
    run.act = [&](CWnd* window) {
        auto* bar = dynamic_cast<CSliderCtrlBar*>(window->GetDlgItem(CEyeLightDlg::kLight1Z));
        ASSERT_NE(bar, nullptr);
        // A change left queued for the page, and the page deleted by what the loop runs next.
        const int far = bar->m_thumbPos > (bar->m_trackLeft + bar->m_trackRight) / 2 ? bar->m_trackLeft : bar->m_trackRight;
        bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(far, 3));
        bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(far, 3));
        // A queued call doesn't run here but when the event loop next turns, which puts the
        // deletion after this function has returned. It captures the local dialog by reference, so
        // it must run before the test ends.
        QMetaObject::invokeMethod(qApp, [&] { dialog.reset(); }, Qt::QueuedConnection);
    };
    CModalScript::Push(ModalKind::Dialog, run);
    ::SendMessage(pageWindow, WM_COMMAND, MAKEWPARAM(CWaveDlg::kModifyLight, BN_CLICKED), 0);
    // Without this check the test could pass with the page never deleted, and so prove nothing.
    EXPECT_EQ(dialog, nullptr) << "the loop did not run after the dialog ended";
    page.DestroyWindow();
    SetEyeLightDialogFactory(nullptr);
    SetEyeLightDialog(nullptr);
}
