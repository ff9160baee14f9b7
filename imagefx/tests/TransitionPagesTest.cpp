// The transition effects on objects: their pages from the templates (one undo pair per drag,
// Wipe's controls following its type, the mask read again after an edit), and the settings that
// live outside the key surviving save, paste and undo.

#include "../../formfx/tests/EffectTestUtil.h"
#include "../../model/tests/SceneFixture.h"
#include "geometry/ValueControl.h"
#include "imagefx/ColorWipeEffect.h"
#include "imagefx/DissolveEffect.h"
#include "imagefx/ImageEffectDlg.h"
#include "imagefx/ImageEffectRegistry.h"
#include "imagefx/RippleEffect.h"
#include "imagefx/WipeEffect.h"
#include "media/ImageFile.h"
#include "model/Comandmanger.h"
#include "model/ModifyObjectComand.h"
#include "panels/ColorIconCtrl.h"
#include "panels/ColorNotify.h"
#include "panels/CustomControls.h"
#include "panels/SliderCtrlEdit.h"
#include "platform/Button.h"
#include "platform/ComboBox.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Gives each test the scene of SceneTest and a host window for the effect dialogs. The tests play
// the user: they put a value into a control by message, send the notification the control would
// have sent, then look at the effect, the undo count and the page's change counter.
class TransitionPagesTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // The templates create their children by window class, so the custom classes are
        // registered before a test makes its first dialog.
        RegisterCustomControls(nullptr);
        // A fatal failure here keeps the test body from running, so no dialog is created under a
        // missing parent.
        ASSERT_TRUE(page.CreateEx(0, "AfxWnd", "effect page", WS_OVERLAPPED, 0, 0, 400, 500, nullptr, 0));
    }
    void TearDown() override
    {
        // The dialogs are locals of the test bodies and are gone by now, so their parent can go,
        // before the scene that was set up ahead of it.
        page.DestroyWindow();
        SceneTest::TearDown();
    }

    // A drag of the slider to `value`: begin, one change, end.
    static void Drag(CImageEffectDlg& dialog, int id, float value)
    {
        // The cast gives null both for a missing control and for one of another type. The
        // assertion leaves only this function, so a test goes on after a failed drag.
        auto* slider = dynamic_cast<CSliderCtrlEdit*>(dialog.GetDlgItem(id));
        ASSERT_NE(slider, nullptr) << id;
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, CCN_BEGINCHANGE), 0);
        // Message parameter 0 hands the value in and 1 reads it back. The pointer to the parameter
        // is good enough because SendMessage returns only after the slider has handled it.
        slider->SendMessage(SLM_VALUE, 0, reinterpret_cast<LPARAM>(&value));
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, CCN_CHANGE), 0);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, CCN_ENDCHANGE), 0);
    }

    // Parent of the dialogs. Its count of changes runs on, so a test sets it to 0 before the edit
    // it wants to count.
    CCountingPage page;
};

bool Shown(CImageEffectDlg& dialog, int id)
{
    // Reads the control's own style bit. The host page is created without WS_VISIBLE, so
    // IsWindowVisible, which looks at the parents too, would say no for every control. A missing
    // control also counts as not shown.
    CWnd* control = dialog.GetDlgItem(id);
    return control && (control->GetStyle() & WS_VISIBLE) != 0;
}

} // namespace

TEST_F(TransitionPagesTest, EachPageDragsAsOneUndoPairWithItsRanges)
{
    CScene& s = InitializedScene();
    // One row is one slider: the effect's id, its page template, the control, its range and the
    // value dragged to. A value must lie in the range and differ from the effect's initial
    // setting, or the stored record would not change.
    const struct {
        int id, templateId, control, minimum, maximum;
        float value;
    } cases[] = {{101, 1340, 610, 0, 100, 30.0f},   {101, 1340, 601, 0, 100, 40.0f},   {3000, 1417, 786, 0, 100, 70.0f},
                 {3000, 1417, 759, 1, 400, 20.0f},  {3000, 1417, 794, 2, 32, 5.0f},    {3001, 1418, 991, 0, 100, 30.0f},
                 {3001, 1418, 998, 0, 100, 35.0f},  {3002, 1419, 996, 0, 100, 30.0f},  {3002, 1419, 1000, 0, 360, 90.0f},
                 {3003, 1420, 999, 0, 100, 30.0f},  {3003, 1420, 1002, 1, 100, 9.0f},  {3003, 1420, 1005, 0, 100, 9.0f},
                 {3003, 1420, 759, 0, 100, 9.0f},   {3003, 1420, 1008, 0, 200, 90.0f}, {3003, 1420, 1010, 0, 100, 9.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " control " << c.control);
        CGraphObj* o = AddSelectedEllipse(s, 0, 10);
        // Each row gets a new object and effect, so a value dragged in one row cannot be the
        // starting point of the next.
        o->SetImageEffect(CImageEffectRegistry::Instance().CreateEffect(c.id));
        CImageEffect* effect = o->GetImageEffect();
        std::unique_ptr<CImageEffectDlg> dialog = effect->CreateSettingsDialog(&page);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetTemplateId(), c.templateId);
        auto* slider = dynamic_cast<CSliderCtrlEdit*>(dialog->GetDlgItem(c.control));
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->m_minimum, static_cast<float>(c.minimum));
        EXPECT_EQ(slider->m_maximum, static_cast<float>(c.maximum));
        // The stored record stands for all saved settings, which lets one comparison serve every
        // effect without naming the field behind the slider.
        const std::vector<BYTE> before = StoreRecord(*effect);
        // Emptied after the object and the dialog are made, so that only commands from the drag
        // are counted.
        GetComandManager().Clear();
        page.changes = 0;
        Drag(*dialog, c.control, c.value);
        EXPECT_EQ(page.changes, 1);
        // Two commands make one undo step: the state before the edit and the state after it. A
        // page that recorded on each notification would leave more.
        EXPECT_EQ(GetComandManager().GetUndoCount(), 2);
        EXPECT_NE(StoreRecord(*effect), before);
        // The dialog was made by the effect and edits it, so it goes before the object that owns
        // the effect is deleted.
        dialog.reset();
        s.DeleteAllObjects();
    }
}

TEST_F(TransitionPagesTest, WipeControlsFollowTheTypeAndEveryEditFreesTheMask)
{
    CScene& s = InitializedScene();
    CGraphObj* o = AddSelectedEllipse(s, 0, 10);
    o->SetImageEffect(std::make_unique<CWipeFx>());
    auto* wipe = static_cast<CWipeFx*>(o->GetImageEffect());
    // Set before the dialog is made, so the page opens on "Line change" with an edge of 30 that
    // the later switches can keep or clear.
    wipe->type = CWipeFx::kLine;
    wipe->edge = 30;
    std::unique_ptr<CImageEffectDlg> dialog = wipe->CreateSettingsDialog(&page);
    ASSERT_NE(dialog, nullptr);
    auto* combo = static_cast<CComboBox*>(dialog->GetDlgItem(599));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetCount(), 6);
    const std::vector<DWORD> picture(16 * 12, 0xFF336699u);
    // Prepare fills the mask. Running this before an edit proves there was a mask to lose, so an
    // empty one afterwards is the work of the edit.
    const auto built = [&] {
        wipe->Prepare(picture.data(), SIZE{16, 12}, 0);
        return !wipe->Mask().empty();
    };

    // Block Size only for "Random", Frequency for the others, Direction for "Line change".
    const struct {
        // The rows run in order on one effect: the edge of 30 lasts through Line and Circle, falls
        // to 0 with Random and is still 0 at Clock, since nothing sets it again.
        int type;
        bool blockSize, frequency, direction;
        int edge;
    } cases[] = {{CWipeFx::kLine, false, true, true, 30}, {CWipeFx::kCircle, false, true, false, 30},
                 {CWipeFx::kRandom, true, false, false, 0}, {CWipeFx::kClock, false, true, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        ASSERT_TRUE(built());
        GetComandManager().Clear();
        // The list position is the type's value. SetCurSel sends no CBN_SELCHANGE, so the
        // notification follows by hand; the first row selects the type already set and still has
        // to free the mask and record a pair.
        combo->SetCurSel(c.type);
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(599, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
        EXPECT_EQ(wipe->type, c.type);
        EXPECT_EQ(wipe->edge, c.edge);
        EXPECT_TRUE(wipe->Mask().empty());
        EXPECT_EQ(GetComandManager().GetUndoCount(), 2);
        EXPECT_EQ(Shown(*dialog, 607), c.blockSize);
        EXPECT_EQ(Shown(*dialog, 605), c.frequency);
        EXPECT_EQ(Shown(*dialog, 603), c.direction);
    }
    // Edge shows 0 after the switch to "Random".
    combo->SetCurSel(CWipeFx::kRandom);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(599, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
    // Starts outside the expected answer, so a slider that ignores the message cannot pass as
    // showing 0.
    float shown = -1.0f;
    dialog->GetDlgItem(601)->SendMessage(SLM_VALUE, 1, reinterpret_cast<LPARAM>(&shown));
    EXPECT_EQ(shown, 0.0f);
    // A slider edit frees the mask too.
    for (int id : {610, 601, 607}) {
        // The type is still Random here, the one for which control 607 is shown.
        ASSERT_TRUE(built());
        Drag(*dialog, id, 12.0f);
        EXPECT_TRUE(wipe->Mask().empty()) << id;
    }
}

TEST_F(TransitionPagesTest, ColorWipeEditsReadTheMaskAgainAndTheCheckBoxesAreOneStep)
{
    CScene& s = InitializedScene();
    std::filesystem::create_directories(m_folder.File("Wipe"));
    // Opaque grey for 8 x 8 pixels, which is the 64 entries both mask files are saved from.
    const std::vector<DWORD> grey(64, 0xFF808080u);
    ASSERT_TRUE(CImageFile().Save(m_folder.File("Wipe/Wipe5.png"), 0, 0, 8, 8, grey.data()));
    ASSERT_TRUE(CImageFile().Save(m_folder.File("Wipe/Other.png"), 0, 0, 8, 8, grey.data()));
    CGraphObj* o = AddSelectedEllipse(s, 0, 10);
    o->SetImageEffect(std::make_unique<CColorWipeEffect>());
    auto* wipe = static_cast<CColorWipeEffect*>(o->GetImageEffect());
    std::unique_ptr<CImageEffectDlg> dialog = wipe->CreateSettingsDialog(&page);
    ASSERT_NE(dialog, nullptr);
    const std::vector<DWORD> picture(20 * 10, 0xFF336699u);
    const auto draw = [&] { wipe->Prepare(picture.data(), SIZE{20, 10}, 0); };

    draw();
    // The counter is static and may already hold decodes from elsewhere, so it is read after the
    // first draw and only differences from it are checked.
    const int decodes = CColorWipeEffect::DecodeCountForTesting();
    draw();
    // Drawing again with unchanged settings must reuse the decoded mask.
    EXPECT_EQ(CColorWipeEffect::DecodeCountForTesting(), decodes);
    Drag(*dialog, 991, 40.0f);
    draw();
    // The drag drops the mask, and the next draw decodes it exactly once more.
    EXPECT_EQ(CColorWipeEffect::DecodeCountForTesting(), decodes + 1);

    // Each check box is one undo step and one change.
    for (int id : {993, 995}) {
        GetComandManager().Clear();
        page.changes = 0;
        // SetCheck changes the box without sending BN_CLICKED, so the click is sent separately.
        // Box 993 goes on and 995 off, which is why replaceColor ends at 1 and reverse at 0.
        static_cast<CButton*>(dialog->GetDlgItem(id))->SetCheck(id == 993 ? BST_CHECKED : BST_UNCHECKED);
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        EXPECT_EQ(GetComandManager().GetUndoCount(), 2) << id;
        EXPECT_EQ(page.changes, 1) << id;
    }
    EXPECT_EQ(wipe->replaceColor, 1);
    EXPECT_EQ(wipe->reverse, 0);

    // A picture chosen in the Mask swatch becomes the mask.
    CWnd* swatch = dialog->GetDlgItem(395);
    ASSERT_NE(swatch, nullptr);
    CFillStyle chosen;
    chosen.type = CFillStyle::kImage;
    chosen.SetImageFile(m_folder.File("Wipe/Other.png"));
    swatch->SendMessage(CIM_FILL, 1, reinterpret_cast<LPARAM>(&chosen));
    // Cleared after the swatch has its picture, so the two commands counted come from the
    // notification.
    GetComandManager().Clear();
    NMHDR changed{swatch->GetSafeHwnd(), 395, NM_FILLCHANGE};
    dialog->SendMessage(WM_NOTIFY, 395, reinterpret_cast<LPARAM>(&changed));
    EXPECT_EQ(wipe->mask, m_folder.File("Wipe/Other.png"));
    EXPECT_EQ(GetComandManager().GetUndoCount(), 2);
    // No draw has run since the choice: the path is set, but its picture is not loaded yet.
    EXPECT_FALSE(wipe->HasMask());
    // The picture removed from the swatch leaves no mask.
    CFillStyle none;
    swatch->SendMessage(CIM_FILL, 1, reinterpret_cast<LPARAM>(&none));
    dialog->SendMessage(WM_NOTIFY, 395, reinterpret_cast<LPARAM>(&changed));
    EXPECT_EQ(wipe->mask, "");
}

// The page shown again for a mask whose file is gone (a project opened elsewhere): the swatch
// shows no picture, as the effect uses none, not the picture it showed before.
TEST_F(TransitionPagesTest, AColorWipeMaskWhoseFileIsGoneShowsNoPicture)
{
    CScene& s = InitializedScene();
    std::filesystem::create_directories(m_folder.File("Wipe"));
    const std::vector<DWORD> grey(64, 0xFF808080u);
    ASSERT_TRUE(CImageFile().Save(m_folder.File("Wipe/Other.png"), 0, 0, 8, 8, grey.data()));
    CGraphObj* o = AddSelectedEllipse(s, 0, 10);
    o->SetImageEffect(std::make_unique<CColorWipeEffect>());
    auto* wipe = static_cast<CColorWipeEffect*>(o->GetImageEffect());
    // The path is put straight into the effect, as opening a project would do, without passing
    // through the swatch.
    wipe->mask = m_folder.File("Wipe/Other.png");
    std::unique_ptr<CImageEffectDlg> dialog = wipe->CreateSettingsDialog(&page);
    ASSERT_NE(dialog, nullptr);
    CWnd* swatch = dialog->GetDlgItem(395);
    ASSERT_NE(swatch, nullptr);
    const auto shown = [&] {
        // A new fill for each question, so a file name from the last answer cannot remain in it.
        // Parameter 2 reads the swatch's fill.
        CFillStyle fill;
        swatch->SendMessage(CIM_FILL, 2, reinterpret_cast<LPARAM>(&fill));
        std::string file;
        fill.GetImageFile(file);
        return file;
    };
    // FALSE moves the settings into the controls, as when the page is shown again.
    dialog->UpdateData(FALSE);
    // Fatal, because the empty swatch expected below proves something only if a picture was there
    // first.
    ASSERT_EQ(shown(), m_folder.File("Wipe/Other.png"));
    wipe->mask = m_folder.File("Wipe/Gone.png");
    dialog->UpdateData(FALSE);
    EXPECT_EQ(shown(), "");
}

TEST_F(TransitionPagesTest, SettingsBesideTheKeySurviveSavePasteAndUndo)
{
    CScene& s = InitializedScene();
    CGraphObj* o = AddSelectedEllipse(s, 0, 10);
    o->SetImageEffect(std::make_unique<CDissolveEffect>());
    static_cast<CDissolveEffect*>(o->GetImageEffect())->direction = 200;
    CGraphObj* r = AddSelectedEllipse(s, 0, 10);
    r->SetImageEffect(std::make_unique<CRippleEffect>());
    auto* ripple = static_cast<CRippleEffect*>(r->GetImageEffect());
    // Five different values, so two fields swapped in saving or copying would show.
    ripple->number = 8;
    ripple->speed = 1;
    ripple->radius = 7;
    ripple->weight = 150;
    ripple->density = 2;
    // The cast to a reference throws if the effect is missing its type after the round trip, which
    // also fails the test.
    const auto direction = [](CGraphObj* obj) { return dynamic_cast<CDissolveEffect&>(*obj->GetImageEffect()).direction; };
    const auto settings = [](CGraphObj* obj) {
        auto& e = dynamic_cast<CRippleEffect&>(*obj->GetImageEffect());
        return std::vector<int>{e.number, e.speed, e.radius, e.weight, e.density};
    };
    const std::vector<int> rippleSettings{8, 1, 7, 150, 2};

    // Saved and opened.
    std::unique_ptr<CGraphObj> read = LoadObjectRecord(StoreObjectRecord(*o));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(direction(read.get()), 200);
    read = LoadObjectRecord(StoreObjectRecord(*r));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(settings(read.get()), rippleSettings);

    // Pasted.
    CEllipse copy;
    copy.CopyFrom(*o);
    EXPECT_EQ(direction(&copy), 200);
    // The same copy is used again, so the ripple has to replace the dissolve pasted before it.
    copy.CopyFrom(*r);
    EXPECT_EQ(settings(&copy), rippleSettings);

    // Undone.
    GetComandManager().Clear();
    {
        // The pair brackets a change of alpha, which has nothing to do with the effect. Undo
        // brings back the object as recorded, so the effect's settings must be part of that
        // record.
        CModifyObjectComand before(o, 0, 0);
        o->SetAlpha(0.5f);
        CModifyObjectComand after(o, 1, 0);
    }
    ASSERT_EQ(GetComandManager().Undo(), 1);
    // Asked of the scene by position, not through the old pointer, so the check holds for whatever
    // object the undo left there. The dissolve was added first and is 0, the ripple 1.
    EXPECT_EQ(direction(s.GetObjectAt(0)), 200);
    {
        CModifyObjectComand before(r, 0, 0);
        r->SetAlpha(0.5f);
        CModifyObjectComand after(r, 1, 0);
    }
    ASSERT_EQ(GetComandManager().Undo(), 1);
    EXPECT_EQ(settings(s.GetObjectAt(1)), rippleSettings);
}
