// "Rotate 3D": its key and presets, the preview step, the record, the card turned about its
// centre point, the rotate drag on the canvas and the settings page.

#include "../../formfx/tests/EffectTestUtil.h"
#include "../../model/tests/SceneFixture.h"
#include "formfx/FormEffectRegistry.h"
#include "fx3d/Rotate3DForm.h"
#include "fx3d/Rotate3DMesh.h"
#include "geometry/GLCamera.h"
#include "geometry/ViewTransform.h"
#include "geometry/tests/GLFixture.h"
#include "model/Comandmanger.h"
#include "panels/CustomControls.h"
#include "panels/SliderCtrlEdit.h"
#include "platform/Messages.h"
#include "platform/Wnd.h"

#include <gtest/gtest.h>

// Exercises the effect registered under key 10 at four levels. The plain tests change parameters
// and records without any drawing. The drawing fixture rebuilds the card after each change of
// centre, rotation or transform and compares corners or pixels. The drag fixture queues mouse
// messages first and then lets TrackPreview consume them, while the page test sends control
// notifications to a settings dialog that edits the effect owned by a scene object. View
// transform, message queue and command manager are shared between tests, so each user resets what
// it depends on.
TEST(Rotate3DTest, RegistrationKeyAndPresets)
{
    const auto* info = CFormEffectRegistry::Instance().Lookup(10);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, "Rotate 3D");
    EXPECT_EQ(info->category, 2);
    auto effect = CFormEffectRegistry::Instance().CreateEffect(10);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->HasStayOnly(), 0);
    EXPECT_EQ(effect->GetParams().GetType(), 10);

    struct Case {
        int kind;
        CVector3f expected;
    } cases[] = {{0, {180.0f, 180.0f, 180.0f}}, {1, {180.0f, 180.0f, 180.0f}}, {2, {0.0f, 0.0f, 0.0f}},
                 {3, {1.0f, 2.0f, 3.0f}}};
    for (const Case& c : cases) {
        CRotate3DParams p;
        // Set again for every case, since the earlier kinds overwrite it. Kind 3 expects these
        // same values back: a kind without a preset must leave the rotation alone.
        p.rotation.Set(1.0f, 2.0f, 3.0f);
        p.SetPreset(c.kind);
        EXPECT_TRUE(p.rotation.Equals(c.expected)) << "kind " << c.kind;
    }
    CRotate3DParams a, b, mid;
    a.rotation.Set(0.0f, 100.0f, 40.0f);
    b.rotation.Set(40.0f, 0.0f, 40.00005f);
    // A quarter of the way from a to b: x goes 0 to 40 and gives 10, y goes 100 to 0 and gives 75.
    // The tiny difference in z disappears in the tolerance of Equals.
    mid.Tween(a, b, 0.25f);
    EXPECT_TRUE(mid.rotation.Equals(CVector3f(10.0f, 75.0f, 40.0f)));
    EXPECT_EQ(a.IsEqual(b), 0);
    // Now x differs from b by about 0.00009 and z by about 0.00005, and IsEqual must still call
    // the two keys the same.
    a.rotation.Set(40.00009f, 0.0f, 40.0f);
    EXPECT_EQ(a.IsEqual(b), 1);
}

// Step adds one degree to x and returns it to 0 once it passes 360, while y and z may hold more
// than a full turn. The record must bring such angles back unreduced.
TEST(Rotate3DTest, StepWrapsOnlyTheXAngleAndTheRecordIsTwentyBytes)
{
    CRotate3DForm effect;
    effect.Params().rotation.Set(359.5f, 500.0f, 720.0f);
    effect.Step();
    // 359.5 + 1 is 360.5, past the limit. The expected value is 0 and not the remainder 0.5, so
    // the next step gives exactly 1.
    EXPECT_FLOAT_EQ(effect.Params().rotation.x, 360.5f - 360.5f);
    EXPECT_EQ(effect.IsDirty(), 1);
    effect.Step();
    EXPECT_FLOAT_EQ(effect.Params().rotation.x, 1.0f);
    EXPECT_FLOAT_EQ(effect.Params().rotation.y, 500.0f);
    EXPECT_FLOAT_EQ(effect.Params().rotation.z, 720.0f);

    effect.centre = CFPoint(10.0f, 90.0f);
    const std::vector<BYTE> record = StoreEffect(effect);
    // Two centre coordinates and three angles, four bytes each, account for the 20 bytes.
    ASSERT_EQ(record.size(), 20u);
    CRotate3DForm read;
    LoadEffect(read, record);
    EXPECT_EQ(read.centre, CFPoint(10.0f, 90.0f));
    EXPECT_TRUE(read.Params().rotation.Equals(CVector3f(1.0f, 500.0f, 720.0f)));
    // A record cut short stops the read with an archive error, not a crash.
    EXPECT_THROW(LoadEffect(read, std::vector<BYTE>(record.begin(), record.begin() + 14)), CArchiveException);
}

namespace {
// Sets up a 40 x 30 object with its middle at (28, 21) under an identity view, so that expected
// positions can be written directly in image pixels.
class Rotate3DDrawTest : public GLFixture {
protected:
    void SetUp() override
    {
        GLFixture::SetUp();
        GetViewTransform().SetIdentity(1);
        BeginImage(kWidth, kHeight);
        effect.SetRect(RECT{8, 6, 48, 36});
        effect.SetTexCoords({0.0f, 1.0f}, {0.0f, 1.0f});
    }
    void TearDown() override
    {
        // The view transform outlives the fixture, so the identity mode has to be switched off for
        // later tests.
        GetViewTransform().SetIdentity(0);
        GLFixture::TearDown();
    }
    // Asks for the mesh on every call, so a corner reflects the centre and rotation set just
    // before. The position is returned by value and can be kept as a reference across later
    // builds.
    CVector3f Corner(int i) { return effect.BuildMesh3D()->Vertex(i).position; }

    CRotate3DForm effect;
};
} // namespace

TEST_F(Rotate3DDrawTest, TheCardTurnsAboutItsCentrePoint)
{
    // No turn: the card lies on the object's rectangle, flat at the eye depth.
    CMesh3DRenderer* flat = effect.BuildMesh3D();
    ASSERT_NE(flat, nullptr);
    ASSERT_EQ(flat->GetVertexCount(), 4);
    RECT r;
    flat->GetBounds(r, CObjectTransform());
    EXPECT_NEAR(r.left, 8, 1);
    EXPECT_NEAR(r.bottom, 36, 1);
    // Opposite corners of the unturned card, kept as the reference for the turns below.
    const CVector3f lowerLeft = Corner(0), upperRight = Corner(2);

    // Centre (0, 0): the lower left corner stays where it is whatever the turn.
    effect.centre = CFPoint(0.0f, 0.0f);
    effect.Params().rotation.Set(30.0f, 45.0f, 90.0f);
    EXPECT_TRUE(Corner(0).Equals(lowerLeft));
    EXPECT_FALSE(Corner(2).Equals(upperRight));

    // The middle: a half turn about y swaps left and right about the middle at the same depth.
    effect.centre = CFPoint(50.0f, 50.0f);
    effect.Params().rotation.Set(0.0f, 180.0f, 0.0f);
    // The axis lies in the plane of the card, so a turn of 180 degrees brings corner 0 to the x of
    // corner 2 while its height and depth stay the same.
    const CVector3f turned = Corner(0);
    EXPECT_NEAR(turned.x, upperRight.x, 1e-3f);
    EXPECT_NEAR(turned.y, lowerLeft.y, 1e-3f);
    EXPECT_NEAR(turned.z, lowerLeft.z, 1e-3f);

    // An object away from the middle turns about its own centre, where the overlay shows it.
    CObjectTransform moved;
    moved.position = CFPoint(40.0f, 30.0f);
    effect.SetTransform(moved);
    const CFPoint mark = effect.OverlayPoint();
    // The rectangle's middle (28, 21) plus the position (40, 30) gives (68, 51).
    EXPECT_NEAR(mark.x, 68.0f, 0.01f);
    EXPECT_NEAR(mark.y, 51.0f, 0.01f);
    effect.Params().rotation.Set(20.0f, 70.0f, 10.0f);
    const CVector3f a = Corner(0), c = Corner(2);
    CFPoint middle;
    // The midpoint of two opposite corners is the card's centre. Turning about that point leaves
    // it in place, so it must project onto the overlay mark for any angles.
    GetGLCamera()->Project(middle, (a + c) * 0.5f);
    EXPECT_NEAR(middle.x, 68.0f, 0.01f);
    EXPECT_NEAR(middle.y, 51.0f, 0.01f);
}

TEST_F(Rotate3DDrawTest, TheOverlayMarksTheCentreWithACircleOfRadiusEight)
{
    effect.centre = CFPoint(0.0f, 0.0f);
    const CFPoint mark = effect.OverlayPoint();
    // Centre (0, 0) is the lower left corner. Image y grows downwards, so the mark lands on the
    // rectangle's bottom edge at y = 36.
    EXPECT_NEAR(mark.x, 8.0f, 0.01f);
    EXPECT_NEAR(mark.y, 36.0f, 0.01f);
    // Drawn inverting over black: white pixels on the circle, none at its middle.
    GetGLCamera()->SetOrtho();
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    effect.DrawEditOverlay();
    const std::vector<DWORD> frame = Frame();
    auto lit = [&](int x, int y) { return (frame[static_cast<size_t>(y * kWidth + x)] & 0xFFFFFF) != 0; };
    // 8 + 8 = 16 is the circle's right end and 36 - 8 = 28 its top. The neighbouring pixel is
    // accepted too, because rounding may put the line on either one.
    EXPECT_TRUE(lit(16, 36) || lit(15, 36));
    EXPECT_TRUE(lit(8, 28) || lit(8, 29));
    EXPECT_FALSE(lit(8, 36));
    // Eleven pixels from the centre, so outside the circle.
    EXPECT_FALSE(lit(19, 36));
}

namespace {
// TrackPreview takes its messages from the queue until the drag ends. A test therefore posts the
// whole drag, including the message that ends it, before making the call.
class Rotate3DDragTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetMessageQueue();
        ASSERT_TRUE(canvas.CreateEx(0, "AfxWnd", "canvas", WS_OVERLAPPED, 0, 0, 400, 300, nullptr, 0));
        // Handles whatever creating the window queued, so that TrackPreview meets just the
        // messages the test posts.
        PumpWaitingMessages();
        effect.SetChangeCallback([this] { ++changes; });
    }
    void TearDown() override
    {
        ::ReleaseCapture();
        canvas.DestroyWindow();
        // Keeps anything still queued, such as a quit, from reaching the next test.
        ResetMessageQueue();
    }
    void Move(int x, int y) { ::PostMessage(canvas.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y)); }

    CWnd canvas;
    CRotate3DForm effect;
    int changes = 0;
};
} // namespace

TEST_F(Rotate3DDragTest, DraggingTurnsOneDegreePerObjectPixelUnwrapped)
{
    effect.Params().rotation.Set(0.0f, 350.0f, 0.0f);
    Move(100, 100);
    Move(190, 100);
    Move(190, 110);
    ::PostMessage(canvas.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(190, 110));
    EXPECT_EQ(effect.TrackPreview(MK_LBUTTON, &canvas, 100, 100), 1);
    // 90 pixels to the right add 90 to the starting 350 and the sum is not reduced to 80. The 10
    // pixels downwards go to x in the same way.
    EXPECT_FLOAT_EQ(effect.Params().rotation.y, 440.0f);
    EXPECT_FLOAT_EQ(effect.Params().rotation.x, 10.0f);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(::GetCapture(), nullptr);

    // An object scaled by 2: 90 view pixels are 45 of the object's.
    CObjectTransform big;
    big.scale = CFPoint(2.0f, 2.0f);
    effect.SetTransform(big);
    Move(190, 110);
    ::PostMessage(canvas.m_hWnd, WM_RBUTTONDOWN, 0, MAKELPARAM(190, 110));
    // Starts from the 440 left by the first drag, so 45 more give 485. This drag is ended by the
    // right button, and the turn made so far is kept.
    effect.TrackPreview(MK_LBUTTON, &canvas, 100, 110);
    EXPECT_FLOAT_EQ(effect.Params().rotation.y, 485.0f);

    // A quit ends the drag and stays queued for the program's loop.
    ::PostQuitMessage(0);
    EXPECT_EQ(effect.TrackPreview(MK_LBUTTON, &canvas, 100, 110), 1);
    MSG msg;
    EXPECT_FALSE(NextLoopMessage(msg, LoopWait::NoWait));
}

class Rotate3DPageTest : public SceneTest {};

// Plays the notifications of one slider drag in their real order: begin, change, end. The custom
// controls are registered first because the dialog's sliders are among them.
TEST_F(Rotate3DPageTest, TheSettingsPageRangesAndOneUndoStepPerDrag)
{
    RegisterCustomControls(nullptr);
    CScene& s = InitializedScene();
    CGraphObj* o = AddSelectedEllipse(s, 0, 10);
    o->SetFormEffect(CFormEffectRegistry::Instance().CreateEffect(10));
    // The object holds the effect; this pointer just looks at it, so the dialog's edits show up
    // here directly.
    auto* effect = dynamic_cast<CRotate3DForm*>(o->GetFormEffect());
    ASSERT_NE(effect, nullptr);
    CCountingPage page;
    ASSERT_TRUE(page.CreateEx(0, "AfxWnd", "effect page", WS_OVERLAPPED, 0, 0, 400, 500, nullptr, 0));
    std::unique_ptr<CEffectSettingsDlg> dialog = effect->CreateSettingsDialog(&page);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTemplateId(), 1343);
    struct Range {
        int id, hi;
    } ranges[] = {{623, 1080}, {625, 1080}, {627, 1080}, {629, 100}, {632, 100}};
    for (const Range& r : ranges) {
        auto* slider = dynamic_cast<CSliderCtrlEdit*>(dialog->GetDlgItem(r.id));
        ASSERT_NE(slider, nullptr) << r.id;
        EXPECT_EQ(slider->m_minimum, 0.0f);
        EXPECT_EQ(slider->m_maximum, static_cast<float>(r.hi));
    }
    // Drops whatever the setup recorded, so the count below belongs to the drag.
    GetComandManager().Clear();
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(625, CCN_BEGINCHANGE), 0);
    float value = 1000.0f;
    // The slider receives the address of a local variable, which is fine because SendMessage
    // returns after the message has been handled.
    dialog->GetDlgItem(625)->SendMessage(SLM_VALUE, 0, reinterpret_cast<LPARAM>(&value));
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(625, CCN_CHANGE), 0);
    EXPECT_FLOAT_EQ(effect->Params().rotation.y, 1000.0f);
    EXPECT_EQ(page.changes, 1);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(625, CCN_ENDCHANGE), 0);
    // One drag leaves a pair of entries, which together make the single undo step.
    EXPECT_EQ(GetComandManager().GetUndoCount(), 2);
    // The dialog was created with the page as its parent, so it goes first.
    dialog.reset();
    page.DestroyWindow();
}
