// The attribute panel in the running program, used as a new user would: an ellipse and a star
// are drawn, the ellipse is placed, turned and faded on the transform page, given a cast shadow
// and an "Emboss" border on the decoration panel, its decorations go to the favourites and onto
// the star, it gets "No Form FX" from the Effect menu, and everything is undone step by step.
// With VEXALOOM_ATTRIBUTE_SHOT set, the main window is saved there after the decoration steps and
// beside it ("-transform.png") after the transform steps.

#include "formfx/FormEffect.h"
#include "geometry/ArgbImage.h"
#include "geometry/ViewTransform.h"
#include "model/Comandmanger.h"
#include "model/CurrentDecoration.h"
#include "model/DecorationSet.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "model/ShadowDecoration.h"
#include "panels/AttributePanel.h"
#include "panels/DecorationKindPages.h"
#include "panels/DecorationPanel.h"
#include "panels/EffectPage.h"
#include "panels/EditCtrl.h"
#include "panels/FavoriteStylePage.h"
#include "panels/ImageListCtrl.h"
#include "panels/ShadowCastPointDlg.h"
#include "panels/SliderCtrlBar.h"
#include "panels/SliderCtrlEdit.h"
#include "panels/TransformPage.h"
#include "panels/ColorIconCtrl.h"
#include "panels/CustomControls.h"
#include "platform/CmdUI.h"
#include "platform/ComboBox.h"
#include "platform/Folders.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/TestFolder.h"
#include "platform/WndImpl.h"
#include "platform/tests/ChildProcess.h"
#include "shell/MainFrm.h"
#include "shell/SceneWnd.h"
#include "shell/VexaloomApp.h"
#include "shell/tests/ProgramRun.h"
#include "tools/ToolManager.h"
#include "tools/tests/DrawScript.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

namespace {

namespace fs = std::filesystem;

struct AttributePanelRunTest : ::testing::Test {
    CTestFolder folder;
    std::unique_ptr<CVexaloomApp> app;

    void SetUp() override
    {
        ResetProgramState();
        const fs::path shipped = fs::path(GetExecutableFolder()).parent_path() / "resources";
        for (const char* dir : {"bitmaps", "cursors", "Data", "Defaults"})
            fs::copy(shipped / dir, fs::path(folder.Path()) / dir, fs::copy_options::recursive);
        fs::copy_file(shipped / "VLMDefault.ini", folder.File("VLMDefault.ini"));
    }
    void TearDown() override { StopProgram(app); }
    void Pump()
    {
        for (int idle = 0; idle < 3;) {
            MSG msg;
            if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
                PumpUntil([] { return false; }, 10);
                ++idle;
                continue;
            }
            idle = 0;
            if (!app->PreTranslateMessage(&msg)) DispatchMessage(&msg);
        }
    }
    void Shoot(const std::string& path)
    {
        QWidget* window = app->GetMainFrame()->Impl() ? app->GetMainFrame()->Impl()->outer.data() : nullptr;
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->grab().save(QString::fromStdString(path)));
    }
    // A value typed into a field and confirmed, as Enter does.
    void Type(CWnd* page, UINT id, double value)
    {
        auto* edit = dynamic_cast<CEditCtrl*>(page->GetDlgItem(static_cast<int>(id)));
        ASSERT_NE(edit, nullptr) << id;
        edit->SetValue(value);
        page->PostMessage(WM_COMMAND, MAKEWPARAM(id, CCN_ENDCHANGE), 0);
        Pump();
    }
};

POINT At(int x, int y)
{
    int w = 0, h = 0;
    GetScene().GetCanvasSize(w, h);
    const RECT project = GetViewTransform().SceneToViewRect(RECT{0, 0, w, h});
    return POINT{project.left + x * (project.right - project.left) / 100, project.top + y * (project.bottom - project.top) / 100};
}

void Select(CGraphObj* object)
{
    GetScene().SelectNone();
    object->SetSelected(1);
    GetScene().UpdateAllViews(nullptr, ChangeKind::Selection);
}

}  // namespace

TEST_F(AttributePanelRunTest, TransformDecorateFavoriteEffectAndUndo)
{
    ASSERT_TRUE(StartProgram(app));
    CMainFrame* frame = app->GetMainFrame();
    frame->MoveWindow(0, 0, 1200, 900);
    Pump();
    CScene& scene = GetScene();
    CAttributePanel* panel = GetAttributePanel();
    ASSERT_NE(panel, nullptr);
    // A first start took the shipped styles: new shapes get a face that shows on black.
    ASSERT_GE(GetCurrentDecoration().GetCount(), 1);
    EXPECT_EQ(GetCurrentDecoration().GetAt(0)->fill.color, 0xFFAF8F00u);
    ASSERT_NE(GetFavoriteStylePage(), nullptr);
    EXPECT_EQ(GetFavoriteStylePage()->GetCount(), 4);
    // Start-up drew their thumbnails: each card carries more than the card colour.
    {
        CImageListCtrl* grid = GetFavoriteStylePage()->GetGrid();
        ASSERT_EQ(grid->GetCount(), 4);
        EXPECT_EQ(grid->ScrollPos(), 0);  // the first row shows
        for (const CArgbImage& picture : grid->images) {
            std::set<DWORD> colours(picture.pixels, picture.pixels + picture.PixelCount());
            EXPECT_GT(colours.size(), 4u);
        }
    }
    EXPECT_FALSE(scene.GetModifiedFlag());
    const char* shot = std::getenv("VEXALOOM_ATTRIBUTE_SHOT");

    // 1. An ellipse and a star, then the ellipse selected with the select tool.
    const int start = scene.GetObjectCount();
    ASSERT_TRUE(ChooseTool(380));
    DragOnCanvas(At(15, 20), {At(30, 35), At(45, 60)});
    ASSERT_TRUE(ChooseTool(333));
    DragOnCanvas(At(70, 50), {At(75, 50), At(85, 50)}, 0);
    DragOnCanvas(At(75, 60), {At(75, 62), At(75, 64)});
    Pump();
    ASSERT_EQ(scene.GetObjectCount(), start + 2);
    CGraphObj* ellipse = scene.GetObjectAt(start);
    CGraphObj* star = scene.GetObjectAt(start + 1);
    ASSERT_EQ(ellipse->GetTypeName(), "Elipse");
    ASSERT_EQ(star->GetTypeName(), "star");
    ASSERT_TRUE(ChooseTool(298));
    Select(ellipse);
    Pump();
    // The user keeps the most undo steps the settings allow, so the whole run can be taken back.
    scene.GetSystemSet().undoSteps = 32;
    DeleteComandManager();

    // 2. X 100, Rotate 30 and a Transparency drag to 50 % on the transform page.
    CTransformPage* transform = panel->GetTransformPage();
    ASSERT_TRUE(transform->GetStyle() & WS_VISIBLE);
    Type(transform, CTransformPage::kPositionX, 100.0);
    Type(transform, CTransformPage::kRotate, 30.0);
    auto* slider = dynamic_cast<CSliderCtrlEdit*>(transform->GetDlgItem(static_cast<int>(CTransformPage::kTransparency)));
    ASSERT_NE(slider, nullptr);
    transform->SendMessage(WM_COMMAND, MAKEWPARAM(CTransformPage::kTransparency, CCN_BEGINCHANGE), 0);
    for (float value : {86.0f, 71.0f, 50.0f}) {
        slider->SetPos(value);
        transform->SendMessage(WM_COMMAND, MAKEWPARAM(CTransformPage::kTransparency, CCN_CHANGE), 0);
    }
    transform->SendMessage(WM_COMMAND, MAKEWPARAM(CTransformPage::kTransparency, CCN_ENDCHANGE), 0);
    Pump();
    ellipse = scene.GetCurrentObject();
    EXPECT_FLOAT_EQ(ellipse->TransformField().position.x, 100.0f);
    EXPECT_FLOAT_EQ(ellipse->TransformField().angle, 30.0f);
    EXPECT_NEAR(ellipse->GetAlpha(), 128.0f / 255.0f, 1e-4);
    const int afterTransform = GetComandManager().GetUndoCount();
    EXPECT_EQ(afterTransform, 6);
    if (shot) Shoot(fs::path(shot).replace_extension().string() + "-transform.png");

    // 3. The skirl tool; a Shadow added, made Cast, its point moved; the border "Emboss".
    ASSERT_TRUE(ChooseTool(330));
    CDecorationPanel* decorations = panel->GetDecorationPanel();
    ASSERT_TRUE(decorations->GetStyle() & WS_VISIBLE);
    const int before = ellipse->GetDecorations().GetCount();
    // Nothing selected: the Shadow goes to the end of the list, below the others.
    decorations->GetList().SetCurSel(-1);
    CModalScript::Push(ModalKind::PopupMenu, CDecorationPanel::kAddShadow);
    decorations->PostMessage(WM_COMMAND, CDecorationPanel::kAdd, 0);
    Pump();
    ellipse = scene.GetCurrentObject();
    ASSERT_EQ(ellipse->GetDecorations().GetCount(), before + 1);
    ASSERT_EQ(ellipse->GetDecorations().GetAt(before)->kind, CDecoration::kShadow);
    EXPECT_EQ(decorations->GetList().GetCurSel(), before);
    // The Face on top gets a colour of its own on its page.
    decorations->GetList().SetCurSel(0);
    decorations->PostMessage(WM_COMMAND, MAKEWPARAM(CDecorationPanel::kList, LBN_SELCHANGE), 0);
    Pump();
    CDecorationPage* page = decorations->GetKindPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->GetKindCode(), CDecoration::kFace);
    auto* colour = dynamic_cast<CColorIconCtrl*>(page->GetDlgItem(399));
    ASSERT_NE(colour, nullptr);
    CFillStyle orange;
    orange.type = CFillStyle::kColor;
    orange.color = 0xFFE08020u;
    colour->SetFill(orange);
    NMHDR changed{colour->m_hWnd, 399, NM_FILLCHANGE};
    page->SendMessage(WM_NOTIFY, 399, reinterpret_cast<LPARAM>(&changed));
    Pump();
    EXPECT_EQ(scene.GetCurrentObject()->GetDecorations().GetAt(0)->fill.color, 0xFFE08020u);
    decorations->GetList().SetCurSel(before);
    decorations->PostMessage(WM_COMMAND, MAKEWPARAM(CDecorationPanel::kList, LBN_SELCHANGE), 0);
    Pump();
    page = decorations->GetKindPage();
    ASSERT_EQ(page->GetKindCode(), CDecoration::kShadow);
    static_cast<CComboBox*>(page->GetDlgItem(477))->SetCurSel(2);
    page->PostMessage(WM_COMMAND, MAKEWPARAM(477, CBN_SELCHANGE), 0);
    Pump();
    ModalAnswer eye;
    eye.result = IDOK;
    eye.act = [&](CWnd* dialog) {
        auto* height = dynamic_cast<CSliderCtrlBar*>(dialog->GetDlgItem(272));
        height->SetPos(40);
        NMSLIDERBAR note;
        note.hdr = {height->m_hWnd, 272, SLN_RELEASE};
        dialog->SendMessage(WM_NOTIFY, 272, reinterpret_cast<LPARAM>(&note.hdr));
    };
    CModalScript::Push(ModalKind::Dialog, eye);
    page->PostMessage(WM_COMMAND, MAKEWPARAM(CShadowDecorationPage::kEyeButton, BN_CLICKED), 0);
    Pump();
    decorations->GetBorderCombo().SetCurSel(4);
    decorations->PostMessage(WM_COMMAND, MAKEWPARAM(CDecorationPanel::kBorderCombo, CBN_SELCHANGE), 0);
    Pump();
    ellipse = scene.GetCurrentObject();
    auto* shadow = dynamic_cast<CShadowDecoration*>(ellipse->GetDecorations().GetAt(before));
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->type, CShadowDecoration::kCast);
    EXPECT_FLOAT_EQ(shadow->eye.z, 40.0f);
    ASSERT_NE(shadow->style, nullptr);
    EXPECT_EQ(shadow->style->kind, CSurfaceStyle::kLightingEmboss);
    const int afterDecorations = GetComandManager().GetUndoCount();
    EXPECT_EQ(afterDecorations, afterTransform + 10);
    if (shot) Shoot(shot);

    // 4. "Add the Decoration to the Favorite Library" on the canvas, then the star selected and
    // the new favourite double-clicked.
    CFavoriteStylePage* favorites = GetFavoriteStylePage();
    ASSERT_NE(favorites, nullptr);
    const int favoriteCount = favorites->GetCount();
    app->GetCanvas()->PostMessage(WM_COMMAND, 1544, 0);
    Pump();
    ASSERT_EQ(favorites->GetCount(), favoriteCount + 1);
    Select(star);
    Pump();
    CImageListCtrl* grid = favorites->GetGrid();
    const int last = favorites->GetCount() - 1;
    grid->SetCurSel(last);
    grid->PostMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    Pump();
    star = scene.GetCurrentObject();
    ASSERT_EQ(star->GetTypeName(), "star");
    EXPECT_EQ(star->GetDecorations().GetCount(), before + 1);
    EXPECT_EQ(star->GetDecorations().GetAt(before)->kind, CDecoration::kShadow);
    if (shot) Shoot(fs::path(shot).replace_extension().string() + "-favorites.png");

    // 5. Effect > "2D Form Effect" > "No Form FX", its "Keyframes Setup" confirmed.
    Select(ellipse = scene.GetObjectAt(start));
    CModalScript::Push(ModalKind::Dialog, IDOK);
    frame->PostMessage(WM_COMMAND, 31000, 0);
    Pump();
    ellipse = scene.GetCurrentObject();
    ASSERT_NE(ellipse->GetFormEffect(), nullptr);
    EXPECT_EQ(ellipse->GetFormEffect()->GetType(), -1);
    EXPECT_EQ(panel->GetFormEffectIndex(), 0);
    EXPECT_EQ(panel->GetFormEffectPage()->TypeAt(0), -1);
    EXPECT_TRUE(panel->GetFormEffectPage()->GetStyle() & WS_VISIBLE);
    // The menu item is enabled and checked for the effect the page shows.
    CTestCmdUI item;
    item.m_nID = 31000;
    item.m_bEnabled = FALSE;
    ASSERT_TRUE(item.DoUpdate(frame, FALSE));
    EXPECT_TRUE(item.m_bEnabled);
    EXPECT_TRUE(item.m_bChecked);

    // 6. Undo step by step: the effect, the favourite on the star, the decorations, then the
    // transparency, the turn and the move.
    auto undo = [&] {
        frame->PostMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
        Pump();
    };
    undo();
    undo();
    EXPECT_EQ(scene.GetObjectAt(start + 1)->GetDecorations().GetCount(), before);
    for (int i = afterDecorations; i > afterTransform; i -= 2) undo();
    EXPECT_EQ(scene.GetObjectAt(start)->GetDecorations().GetCount(), before);
    undo();
    EXPECT_FLOAT_EQ(scene.GetObjectAt(start)->GetAlpha(), 1.0f);
    undo();
    EXPECT_FLOAT_EQ(scene.GetObjectAt(start)->TransformField().angle, 0.0f);
    undo();
    EXPECT_NE(scene.GetObjectAt(start)->TransformField().position.x, 100.0f);
}

// The same run once on a real X server, with the pictures of the transform page and of the
// decoration panel kept.
TEST(AttributePanelXvfbRun, TheScriptedRunOnARealDisplayKeepsItsPictures)
{
    CTestFolder folder;
    const std::string shot = folder.File("decoration.png");
    std::string skip;
    const int code = child_process::RerunOnXvfb(500, "AttributePanelRunTest.TransformDecorateFavoriteEffectAndUndo",
                                                "VEXALOOM_ATTRIBUTE_SHOT", shot, folder.File("out.txt"), folder.File("err.txt"), skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    EXPECT_EQ(code, 0) << "the run on the X server failed; its output is in " << folder.File("out.txt");
    ASSERT_TRUE(fs::exists(shot));
    const std::string transform = folder.File("decoration-transform.png");
    ASSERT_TRUE(fs::exists(transform));
    const std::string favorites = folder.File("decoration-favorites.png");
    ASSERT_TRUE(fs::exists(favorites));
    if (const char* keep = std::getenv("VEXALOOM_KEEP_SCREENSHOT")) {
        fs::copy_file(transform, fs::path(keep).replace_extension().string() + "-transform.png", fs::copy_options::overwrite_existing);
        fs::copy_file(favorites, fs::path(keep).replace_extension().string() + "-favorites.png", fs::copy_options::overwrite_existing);
    }
    EXPECT_GE(QImage(QString::fromStdString(shot)).width(), 1000);
}
