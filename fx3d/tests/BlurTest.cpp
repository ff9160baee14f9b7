// "Rotate Blur" and "Zoom Blur": the copies each draws, their opacities with and without colour
// compensation, the preview drag, the presets, the record, the page, and their renders.

#include "../../formfx/tests/EffectTestUtil.h"
#include "../../model/tests/GoldenImage.h"
#include "formfx/FormEffectRegistry.h"
#include "formfx/NoFormEffect.h"
#include "fx3d/BlurEffects.h"
#include "geometry/FileVersion.h"
#include "model/Comandmanger.h"
#include "model/ImageObj.h"
#include "model/KeySet.h"
#include "panels/CustomControls.h"
#include "platform/Button.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/Wnd.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
// Makes the program pose as another build while the object lives. The build number goes into the
// high word of dwProductVersionLS, and the destructor resets the version even when a failed ASSERT
// leaves the test early.
struct BuildScope {
    explicit BuildScope(int build) { g_FileVersion.dwProductVersionLS = static_cast<DWORD>(build) << 16; }
    ~BuildScope() { ResetFileVersion(); }
};

const std::string kGoldens = golden::GoldenFolder(VEXALOOM_SOURCE_DIR, "fx3d");

// The test picture's rectangle, filled with one opaque colour.
class CUniformPicture : public golden::CGoldenPicture {
public:
    CUniformPicture(float x, float y, DWORD colour) : CGoldenPicture(x, y), m_colour(colour) {}
    void BuildImage() override
    {
        // The base class goes first, because its image is what gets painted over; in the other
        // order the flat colour would be lost.
        CGoldenPicture::BuildImage();
        if (CArgbImage* image = GetImage()) image->Fill(m_colour);
    }

private:
    DWORD m_colour;
};
} // namespace

// Checks the planned copies as plain numbers, without a scene or any drawing.
TEST(BlurTest, TheCopiesEachBlurDraws)
{
    CRotateBlur rotate;
    rotate.Degree() = 90.0f;
    std::vector<CCopyBlurEffect::Copy> copies = rotate.PlanCopies(300, 400, 255);
    // A corner of a 300 x 400 picture lies 250 from the centre, so a 90 degree turn carries it
    // about 392.7 pixels. One copy every 4 pixels makes 98.
    ASSERT_EQ(copies.size(), 98u);
    // The first copy is already turned by one step, so no copy is planned at angle 0, and the last
    // one reaches the full Degree.
    EXPECT_FLOAT_EQ(copies.front().angle, 90.0f / 98.0f);
    EXPECT_FLOAT_EQ(copies.back().angle, 90.0f);
    // Too small a turn for a copy every 4 pixels: one copy, turned all the way.
    rotate.Degree() = 0.5f;
    // Here the corner is 25 from the centre and moves only about 0.22 pixels, which would round to
    // no copies at all.
    copies = rotate.PlanCopies(30, 40, 255);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_FLOAT_EQ(copies[0].angle, 0.5f);
    EXPECT_FLOAT_EQ(copies[0].opacity, 1.0f);

    CZoomBlur zoom;
    zoom.Degree() = 4.7f;
    copies = zoom.PlanCopies(300, 400, 255);
    // The fraction of the Degree is dropped, so 4.7 gives 4 copies. They shrink from 3 extra
    // pixels in both directions down to the picture's own size, which makes the two scales differ:
    // 303 / 300 against 403 / 400.
    ASSERT_EQ(copies.size(), 4u);
    EXPECT_FLOAT_EQ(copies.front().scale.x, 303.0f / 300.0f);
    EXPECT_FLOAT_EQ(copies.front().scale.y, 403.0f / 400.0f);
    EXPECT_FLOAT_EQ(copies.back().scale.x, 1.0f);
    // A damaged Degree asks for no more copies than the limit.
    zoom.Degree() = 1e9f;
    EXPECT_EQ(zoom.PlanCopies(300, 400, 255).size(), static_cast<size_t>(CCopyBlurEffect::kMaxCopies));

    // Without compensation the opacity is shared evenly, 0.8 / 2 = 0.4 for each copy. With it,
    // copy j gets 0.8 / (j + 1), so four copies run 0.8, 0.4, 0.267, 0.2. At full opacity that is
    // a running average: a new copy takes its equal share from those already drawn.
    struct Case {
        int n;
        bool compensate;
        std::vector<float> opacities;
    } cases[] = {{2, false, {0.4f, 0.4f}}, {2, true, {0.8f, 0.4f}}, {4, true, {0.8f, 0.4f, 0.8f / 3.0f, 0.2f}}};
    for (const Case& c : cases) {
        const std::vector<float> o = CCopyBlurEffect::CopyOpacities(c.n, 0.8f, c.compensate);
        ASSERT_EQ(o.size(), c.opacities.size());
        for (size_t j = 0; j < o.size(); ++j) EXPECT_FLOAT_EQ(o[j], c.opacities[j]) << c.n << " " << j;
    }
}

// Makes the effects through the registry rather than directly, so that the ids, names and
// factories are covered along with presets and records.
TEST(BlurTest, PresetsAndRecord)
{
    struct Case {
        int id;
        const char* name;
        float before;
    } cases[] = {{5000, "Rotate Blur", 180.0f}, {5001, "Zoom Blur", 100.0f}};
    for (const Case& c : cases) {
        const auto* info = CFormEffectRegistry::Instance().Lookup(c.id);
        ASSERT_NE(info, nullptr) << c.id;
        EXPECT_EQ(info->name, c.name);
        EXPECT_EQ(info->category, 3);
        std::unique_ptr<CFormEffect> effect = CFormEffectRegistry::Instance().CreateEffect(c.id);
        auto* blur = dynamic_cast<CCopyBlurEffect*>(effect.get());
        ASSERT_NE(blur, nullptr);
        EXPECT_EQ(blur->HasStayOnly(), 0);
        EXPECT_EQ(blur->GetDegree(), 4.0f);
        for (int kind : {0, 1, 2}) {
            blur->GetParams().SetPreset(kind);
            // Kind 2 leaves the picture sharp, while kinds 0 and 1 set the preset's full blur, 180
            // or 100.
            EXPECT_EQ(blur->GetDegree(), kind == 2 ? 0.0f : c.before) << c.id << " " << kind;
        }
        // The Degree, then the box; older files keep the box as constructed.
        blur->Degree() = 33.0f;
        blur->compensateColor = 1;
        const std::vector<BYTE> record = StoreEffect(*blur);
        // Two values of four bytes: the Degree first, then compensateColor.
        ASSERT_EQ(record.size(), 8u);
        for (int build : {66, kProgramBuildNumber}) {
            BuildScope scope(build);
            std::unique_ptr<CFormEffect> read = CFormEffectRegistry::Instance().CreateEffect(c.id);
            auto* back = dynamic_cast<CCopyBlurEffect*>(read.get());
            // Clearing the box first makes a 1 proof that it was read from the record, and a 0
            // proof that reading as build 66 left it alone.
            back->compensateColor = 0;
            // Build 66 gets the Degree's 4 bytes and nothing more, so an attempt to read the box
            // as well would run out of data.
            LoadEffect(*back, std::vector<BYTE>(record.begin(), record.begin() + (build == 66 ? 4 : 8)));
            EXPECT_EQ(back->GetDegree(), 33.0f) << build;
            EXPECT_EQ(back->compensateColor, build == 66 ? 0 : 1) << build;
        }
    }
}

class BlurSceneTest : public GoldenSceneTest {};

// Covers two things that need a scene: how the keys drive the Degree over time, and how the
// selected object decides the starting state of the box.
TEST_F(BlurSceneTest, KeyframesSetupRunsTheDegreeDownAndBackAndPicturesStartCompensated)
{
    CScene& s = GoldenScene(17);
    CGraphObj* o = AddSelectedEllipse(s, 0, 16);
    for (int id : {5000, 5001}) {
        o->SetFormEffect(CFormEffectRegistry::Instance().CreateEffect(id));
        // The effect is fetched back from the object, so the test watches the one that the keys
        // drive. It has to be fetched again for the second id, once SetFormEffect has replaced the
        // first.
        auto* blur = dynamic_cast<CCopyBlurEffect*>(o->GetFormEffect());
        ASSERT_NE(blur, nullptr);
        EXPECT_EQ(blur->compensateColor, 0) << "an ellipse";
        // The steps 3 + 10 + 3 fill the object's frames 0 to 16, with the turning points at 0, 3,
        // 13 and 16. Frame 8 samples the middle of the stay.
        InOutPattern pattern{3, 10, 3};
        o->GetKeySet().ApplyInOutPattern(&pattern);
        const float full = id == 5000 ? 180.0f : 100.0f;
        const struct {
            int frame;
            float degree;
        } frames[] = {{0, full}, {3, 0.0f}, {8, 0.0f}, {13, 0.0f}, {16, full}};
        for (const auto& f : frames) {
            o->SetFrame(f.frame, 0);
            EXPECT_FLOAT_EQ(blur->GetDegree(), f.degree) << id << " frame " << f.frame;
        }
    }
    // A blur looks at the selection when it is constructed. The ellipse is deselected and the
    // picture selected before the two blurs below are made, otherwise they would start
    // uncompensated as above.
    o->SetSelected(0);
    auto image = std::make_unique<CImageObj>();
    image->SetSelected(1);
    s.AddObject(std::move(image));
    EXPECT_EQ(CRotateBlur().compensateColor, 1) << "a picture";
    EXPECT_EQ(CZoomBlur().compensateColor, 1) << "a picture";
}

// Uses a picture of one colour, so that at the centre, where the zoomed copies all overlap, a
// difference in colour can come only from how they are blended.
TEST_F(BlurSceneTest, CompensationKeepsTheColourWhereAllCopiesOverlap)
{
    const DWORD colour = 0xFF3C8CC8u;
    for (int compensate : {1, 0}) {
        // Each pass builds its own scene. The pixels are copied out before DestroyScene, so they
        // remain usable afterwards.
        CScene& s = GoldenScene();
        auto o = std::make_unique<CUniformPicture>(golden::kCanvasWidth / 2.0f, golden::kCanvasHeight / 2.0f, colour);
        o->SetFrameRange(0, 10);
        auto zoom = std::make_unique<CZoomBlur>();
        // Degree 7 plans seven copies. Uncompensated, each has opacity 1/7 and together they let
        // (6/7)^7, about 34 percent, of the background through; compensated, the first copy alone
        // covers it.
        zoom->Degree() = 7.0f;
        zoom->compensateColor = compensate;
        o->SetFormEffect(std::move(zoom));
        s.AddObject(std::move(o));
        const std::vector<DWORD> px = RenderFrame(s, 0);
        DestroyScene();
        const DWORD centre = px[static_cast<size_t>(golden::kCanvasHeight / 2 * golden::kCanvasWidth + golden::kCanvasWidth / 2)];
        int worst = 0;
        // Compares the three colour bytes and stops before the alpha byte at shift 24.
        for (int shift = 0; shift < 24; shift += 8)
            worst = std::max(worst, std::abs(static_cast<int>((centre >> shift) & 0xFF) - static_cast<int>((colour >> shift) & 0xFF)));
        // Two levels are allowed for rounding across the blends. The uncompensated pass must
        // exceed them, which shows that the measurement can tell the two modes apart.
        if (compensate)
            EXPECT_LE(worst, 2) << std::hex << centre;
        else
            EXPECT_GT(worst, 2) << std::hex << centre;
    }
}

TEST_F(BlurSceneTest, Goldens)
{
    // Renders frame 0 of a new scene with the given effect and returns a copy of the pixels. The
    // adjustment runs on the effect after the picture has received it.
    const auto render = [this](std::unique_ptr<CFormEffect> effect, const std::function<void(CFormEffect&)>& adjust) {
        CScene& s = GoldenScene();
        golden::CGoldenPicture* picture = AddPicture(s);
        picture->SetFormEffect(std::move(effect));
        // An empty std::function throws when called, and the plain render passes none.
        if (adjust) adjust(*picture->GetFormEffect());
        // The adjustment writes the values directly, so the effect is marked as changed by hand
        // before it is drawn.
        picture->GetFormEffect()->SetDirty(1);
        std::vector<DWORD> px = RenderFrame(s, 0);
        DestroyScene();
        return px;
    };
    struct Case {
        const char* name;
        int id;
        float degree;
        int compensate;
    } cases[] = {{"rotate_blur_90", 5000, 90.0f, 0},
                 {"rotate_blur_90_compensated", 5000, 90.0f, 1},
                 {"zoom_blur_20", 5001, 20.0f, 0},
                 {"zoom_blur_20_compensated", 5001, 20.0f, 1}};
    for (const Case& c : cases) {
        const std::vector<DWORD> px = render(CFormEffectRegistry::Instance().CreateEffect(c.id), [&](CFormEffect& e) {
            // A cast to a reference throws if the id makes some other effect, where a pointer cast
            // would give null and the writes below would go through it.
            auto& blur = dynamic_cast<CCopyBlurEffect&>(e);
            blur.Degree() = c.degree;
            blur.compensateColor = c.compensate;
        });
        EXPECT_TRUE(golden::MatchesGolden(kGoldens, c.name, px, golden::kCanvasWidth, golden::kCanvasHeight));
    }
    // At degree 0 both draw the picture as it is.
    const std::vector<DWORD> plain = render(std::make_unique<CNoFormEffect>(), nullptr);
    for (int id : {5000, 5001}) {
        const std::vector<DWORD> still = render(CFormEffectRegistry::Instance().CreateEffect(id), [](CFormEffect& e) {
            dynamic_cast<CCopyBlurEffect&>(e).Degree() = 0.0f;
        });
        EXPECT_TRUE(golden::MatchesRender(still, plain)) << id;
    }
}

// Gives the preview drag a real window and a message queue of its own. The queue belongs to the
// thread and outlives a test, so it is emptied on both sides.
class BlurPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetMessageQueue();
        ASSERT_TRUE(canvas.CreateEx(0, "AfxWnd", "canvas", WS_OVERLAPPED, 0, 0, 200, 150, nullptr, 0));
        // Handles the messages left from creating the window, so that they don't mix with the ones
        // a test posts.
        PumpWaitingMessages();
    }
    void TearDown() override
    {
        ::ReleaseCapture();
        // The capture is released first, so that a drag that ended badly can't keep it beyond this
        // window.
        canvas.DestroyWindow();
        ResetMessageQueue();
    }
    CWnd canvas;
};

TEST_F(BlurPreviewTest, EachMouseMoveRaisesTheDegreeAndWrapsAndAQuitStaysQueued)
{
    // The limits 360 and 256 can still be reached; the move after them returns to 0. The third
    // case stays clear of the limit.
    struct Case {
        int id;
        float from, after1, after2;
    } cases[] = {{5000, 359.0f, 360.0f, 0.0f}, {5001, 255.0f, 256.0f, 0.0f}, {5000, 10.0f, 11.0f, 12.0f}};
    for (const Case& c : cases) {
        ResetMessageQueue();
        std::unique_ptr<CFormEffect> effect = CFormEffectRegistry::Instance().CreateEffect(c.id);
        auto* blur = dynamic_cast<CCopyBlurEffect*>(effect.get());
        blur->Degree() = c.from;
        std::vector<float> seen;
        // Records the Degree at each callback. Comparing the whole list also shows that releasing
        // the button reports no further change.
        blur->SetChangeCallback([&] { seen.push_back(blur->GetDegree()); });
        blur->SetDirty(0);
        ::PostMessage(canvas.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(12, 12));
        ::PostMessage(canvas.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(14, 12));
        ::PostMessage(canvas.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(14, 12));
        // The moves and the release are queued beforehand, because this call takes messages itself
        // and returns when the drag has ended.
        EXPECT_EQ(blur->TrackPreview(MK_LBUTTON, &canvas, 10, 10), 1);
        EXPECT_EQ(seen, (std::vector<float>{c.after1, c.after2})) << c.id;
        EXPECT_EQ(blur->IsDirty(), 1);
        EXPECT_EQ(::GetCapture(), nullptr);
    }
    // A quit taken during the drag ends it and is still queued afterwards.
    ResetMessageQueue();
    CRotateBlur rotate;
    ::PostMessage(canvas.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(12, 12));
    // Windows delivers a quit only after the posted messages are used up. The move is therefore
    // handled first and takes the Degree from its initial 4 to 5.
    PostQuitMessage(3);
    rotate.TrackPreview(MK_LBUTTON, &canvas, 10, 10);
    EXPECT_EQ(rotate.GetDegree(), 5.0f);
    MSG msg;
    // Peeking without removal is enough here, as TearDown empties the queue.
    ASSERT_TRUE(::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_NOYIELD));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
}

class BlurPageTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // The page's template uses custom control classes, which must be registered before a
        // dialog is created from it.
        RegisterCustomControls(nullptr);
        CModalScript::Reset();
        ASSERT_TRUE(page.CreateEx(0, "AfxWnd", "effect page", WS_OVERLAPPED, 0, 0, 400, 500, nullptr, 0));
    }
    void TearDown() override
    {
        // The page window goes before the scene is torn down, in the reverse order of SetUp.
        page.DestroyWindow();
        SceneTest::TearDown();
    }
    CCountingPage page;
};

// Drives the page by the messages its controls would send, and reads the results from the effect,
// the page's counter and the undo list.
TEST_F(BlurPageTest, TheBoxAndASliderDragAreOneUndoStepEach)
{
    CGraphObj* o = AddSelectedEllipse(InitializedScene(), 0, 10);
    o->SetFormEffect(CFormEffectRegistry::Instance().CreateEffect(5000));
    auto* blur = dynamic_cast<CCopyBlurEffect*>(o->GetFormEffect());
    std::unique_ptr<CEffectSettingsDlg> dialog = blur->CreateSettingsDialog(&page);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetTemplateId(), 1432);
    // Drops whatever the setup recorded, so the counts below start at 0.
    GetComandManager().Clear();
    auto* box = dynamic_cast<CButton*>(dialog->GetDlgItem(1031));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetCheck(), BST_UNCHECKED);
    // Setting the check by code sends no click, so the notification follows by hand.
    box->SetCheck(BST_CHECKED);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(1031, BN_CLICKED), 0);
    EXPECT_EQ(blur->compensateColor, 1);
    EXPECT_EQ(page.changes, 1);
    // One undo step is a pair of entries, the state before and the state after, so the count grows
    // by 2.
    EXPECT_EQ(GetComandManager().GetUndoCount(), 2);

    // The beginning has to be announced before the value moves, since the snapshot taken here must
    // hold the old Degree.
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(786, CCN_BEGINCHANGE), 0);
    float value = 60.0f;
    // The value travels as a pointer to a local float, which works because SendMessage returns
    // only after the control has handled it.
    dialog->GetDlgItem(786)->SendMessage(SLM_VALUE, 0, reinterpret_cast<LPARAM>(&value));
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(786, CCN_CHANGE), 0);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(786, CCN_ENDCHANGE), 0);
    EXPECT_EQ(blur->GetDegree(), 60.0f);
    EXPECT_EQ(GetComandManager().GetUndoCount(), 4);

    // Undo the drag, then the click: the box comes back unticked.
    dialog.reset();
    GetComandManager().Undo();
    GetComandManager().Undo();
    // The effect is looked up in the scene again, because undo may have put another object in
    // place of the one blur points to.
    auto* undone = dynamic_cast<CCopyBlurEffect*>(GetScene().GetCurrentObject()->GetFormEffect());
    ASSERT_NE(undone, nullptr);
    EXPECT_EQ(undone->compensateColor, 0);
}
