// The changes the program makes without an undo step of their own, made in the running program
// on the pages the user makes them on: Undo takes such a change back first and Redo gives it
// again, and the step before it is undone and redone whole, so that no undo or redo throws away
// what the user did.

#include "formfx/EffectSettingsDlg.h"
#include "formfx/GridForm.h"
#include "formfx/MeshFormEffect.h"
#include "formfx/MorpherDlg.h"
#include "formfx/PathFormEffect.h"
#include "geometry/ValueControl.h"
#include "model/AddObjectComand.h"
#include "model/Comand.h"
#include "model/Comandmanger.h"
#include "model/Ellipse.h"
#include "model/FrameInfosComand.h"
#include "model/FrameList.h"
#include "model/InsertFrameComand.h"
#include "model/FrameOperations.h"
#include "model/ModifyObjectComand.h"
#include "model/ProjectBytes.h"
#include "model/Scene.h"
#include "paint/Painter.h"
#include "paint/PainterFilter.h"
#include "paint/PainterFilterList.h"
#include "panels/AttributePanel.h"
#include "panels/DecorationPanel.h"
#include "panels/DeformToolPanel.h"
#include "panels/EditCtrl.h"
#include "panels/EditorHost.h"
#include "panels/EyeLightDlg.h"
#include "panels/EffectPage.h"
#include "panels/EffectSettingsPage.h"
#include "panels/GlobalInfoDlg.h"
#include "panels/GridFormPanel.h"
#include "panels/PathFormDlg.h"
#include "panels/SliderCtrlBar.h"
#include "panels/SliderCtrlEdit.h"
#include "panels/TransformPage.h"
#include "platform/Archive.h"
#include "platform/Button.h"
#include "platform/Dialog.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/TestFolder.h"
#include "platform/WndImpl.h"
#include "shell/AppCommands.h"
#include "shell/MainFrm.h"
#include "shell/AnimationWizard.h"
#include "shell/SkarvelDoc.h"
#include "shell/VexaloomApp.h"
#include "shell/tests/EmptyProject.h"
#include "shell/tests/MonkeyCheck.h"
#include "shell/tests/ProgramRun.h"
#include "shell/tests/SolidPainter.h"
#include "tools/PainterTool.h"
#include "tools/SimCtrlMakerPage.h"
#include "tools/SimCtrlObject.h"
#include "tools/SimCtrlRegistry.h"
#include "tools/SimCtrlTool.h"
#include "tools/SimCtrlTypes.h"
#include "tools/ToolManager.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <functional>
#include <stdexcept>
#include <string>

namespace {

constexpr std::int32_t kFreeForm = 0;
constexpr std::int32_t kGridForm = 1;
constexpr std::int32_t kMorpher = 2;

struct UndoHistoryProgramTest : ::testing::Test {
    CTestFolder folder;
    std::unique_ptr<CVexaloomApp> app;
    CMainFrame* frame = nullptr;

    void SetUp() override
    {
        ResetProgramState();
        ASSERT_TRUE(StartProgram(app));
        frame = app->GetMainFrame();
        ASSERT_NE(frame, nullptr);
        PumpUntil([] { return false; }, 30);
        CModalScript::Reset();
        EmptyTheStartingProject();
    }
    void TearDown() override
    {
        frame = nullptr;
        StopProgram(app);
    }
    void Command(UINT id)
    {
        frame->SendMessage(WM_COMMAND, id, 0);
        PumpWaitingMessages();
    }
    static void Select(CGraphObj* object)
    {
        CScene& scene = GetScene();
        for (int i = 0; i < scene.GetObjectCount(); ++i) scene.GetObjectAt(i)->SetSelected(scene.GetObjectAt(i) == object);
        scene.UpdateAllViews(nullptr, ChangeKind::Selection);
        PumpWaitingMessages();
    }
    static CEllipse* AddEllipse(int end)
    {
        auto e = std::make_unique<CEllipse>();
        e->width = 120;
        e->height = 90;
        e->BuildPath();
        e->SetFrameRange(0, end);
        CEllipse* raw = e.get();
        GetScene().AddObject(std::move(e));
        raw->SetFrame(0, 1);
        Select(raw);
        return raw;
    }
    // The form effect chosen on the form effect page, without key frames; its settings panel.
    template <class Panel>
    Panel* ChooseFormEffect(std::int32_t type)
    {
        CEffectPage* page = GetAttributePanel()->GetFormEffectPage();
        for (int i = 0; i < page->GetCombo().GetCount(); ++i)
            if (page->TypeAt(i) == type) {
                CModalScript::Push(ModalKind::Dialog, IDCANCEL);
                page->SelectEffect(i);
            }
        PumpWaitingMessages();
        return SettingsPanel<Panel>();
    }
    // The settings panel the form effect page shows.
    template <class Panel>
    static Panel* SettingsPanel()
    {
        CEffectSettingsPage* settings = GetAttributePanel()->GetFormEffectPage()->GetSettingsPage();
        return settings ? dynamic_cast<Panel*>(settings->GetWindow()) : nullptr;
    }
    // The current object moved, one undo step.
    static void MoveCurrentObject()
    {
        CScene& scene = GetScene();
        CGraphObj* object = scene.GetCurrentObject();
        ASSERT_NE(object, nullptr);
        { CModifyObjectComand before(object, 0, 0); }
        object->TransformField().position.x += 7.0f;
        object->SetFrame(scene.GetCurFrame(), 1);
        { CModifyObjectComand after(object, 1, 0); }
    }
    // A stroke on the current object's lattice, one undo step as the Drag tool's.
    static void Stroke()
    {
        CGraphObj* object = GetScene().GetCurrentObject();
        auto* mesh = object ? dynamic_cast<CMeshFormEffect*>(object->GetFormEffect()) : nullptr;
        ASSERT_NE(mesh, nullptr);
        { CModifyObjectComand before(object, 0, 0); }
        CMeshGrid& grid = mesh->Grid();
        ASSERT_GT(grid.points.size(), 6u);
        // A Grid Form's lattice follows its shape editor's handles, as a handle drag moves them.
        if (auto* gridForm = dynamic_cast<CGridForm*>(mesh)) {
            int h = 0, v = 0;
            std::vector<CFPoint> handles = gridForm->ShapeEditor().GetPoints(h, v);
            handles[handles.size() / 2].x += 9.0f;
            handles[handles.size() / 2].y += 5.0f;
            gridForm->ShapeEditor().SetPoints(handles.data(), h, v);
        } else {
            grid.points[grid.points.size() / 2].x += 9.0f;
            grid.points[grid.points.size() / 2].y += 5.0f;
        }
        mesh->OnGridChanged();
        object->SetFrame(GetScene().GetCurFrame(), 1);
        { CModifyObjectComand after(object, 1, 0); }
    }
};

} // namespace

TEST_F(UndoHistoryProgramTest, AChangeWithoutAStepIsUndoneFirstAndRedoneAndTheStepBeforeItStaysWhole)
{
    CScene& scene = GetScene();
    scene.GetFrameList()->SetFrameCount(3, 0, 0);
    scene.SetFrameRange(0, 3);
    struct Case {
        const char* change;
        std::function<void()> prepare, step, make;
    };
    // A path tool of the PathForm page (the project file keeps the path's closed, full fill and
    // tool settings), chosen after the object moved.
    const auto pathTool = [&](const char* change, int command, int CPathFormDlg::*bound, int value) {
        return Case{change,
                    [&] {
                        AddEllipse(3);
                        ASSERT_NE(ChooseFormEffect<CPathFormDlg>(CPathFormEffect::kTypeId), nullptr);
                    },
                    [&] { MoveCurrentObject(); },
                    [&, command, bound, value] {
                        auto* panel = SettingsPanel<CPathFormDlg>();
                        ASSERT_NE(panel, nullptr);
                        // The option list sets the bound value before the page hears the click.
                        panel->*bound = value;
                        panel->SendMessage(WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
                    }};
    };
    // A value of the Morpher panel the project file keeps but no step of its own holds, set
    // after the object moved.
    const auto morpher = [&](const char* change, std::function<void(CMorpherDlg&)> set) {
        return Case{change,
                    [&] {
                        AddEllipse(3);
                        ASSERT_NE(ChooseFormEffect<CMorpherDlg>(kMorpher), nullptr);
                    },
                    [&] { MoveCurrentObject(); },
                    [&, set] {
                        auto* panel = SettingsPanel<CMorpherDlg>();
                        ASSERT_NE(panel, nullptr);
                        set(*panel);
                    }};
    };
    const Case cases[] = {
        morpher("Warp ticked on the Morpher panel",
                [](CMorpherDlg& panel) {
                    panel.CheckDlgButton(CMorpherDlg::kWarp, panel.IsDlgButtonChecked(CMorpherDlg::kWarp) ? 0 : 1);
                    panel.SendMessage(WM_COMMAND, MAKEWPARAM(CMorpherDlg::kWarp, BN_CLICKED), 0);
                }),
        morpher("Progress moved on the Morpher panel",
                [](CMorpherDlg& panel) {
                    float progress = 0.0f;
                    panel.GetDlgItem(CMorpherDlg::kProgress)->SendMessage(SLM_VALUE, 1, reinterpret_cast<LPARAM>(&progress));
                    progress = progress > 50.0f ? progress - 30.0f : progress + 30.0f;
                    panel.GetDlgItem(CMorpherDlg::kProgress)->SendMessage(SLM_VALUE, 0, reinterpret_cast<LPARAM>(&progress));
                    for (UINT code : {CCN_BEGINCHANGE, CCN_CHANGE, CCN_ENDCHANGE})
                        panel.SendMessage(WM_COMMAND, MAKEWPARAM(CMorpherDlg::kProgress, code), 0);
                }),
        {"Grid Size on the Free form panel after a stroke",
         [&] {
             AddEllipse(3);
             ASSERT_NE(ChooseFormEffect<CDeformToolPanel>(kFreeForm), nullptr);
         },
         [&] { Stroke(); },
         [&] {
             auto* panel = SettingsPanel<CDeformToolPanel>();
             ASSERT_NE(panel, nullptr);
             float size = 0.0f;
             panel->GetDlgItem(CDeformToolPanel::kGridSize)->SendMessage(SLM_VALUE, 1, reinterpret_cast<LPARAM>(&size));
             size += 4.0f;
             panel->GetDlgItem(CDeformToolPanel::kGridSize)->SendMessage(SLM_VALUE, 0, reinterpret_cast<LPARAM>(&size));
             for (UINT code : {CCN_BEGINCHANGE, CCN_CHANGE, CCN_ENDCHANGE})
                 panel->SendMessage(WM_COMMAND, MAKEWPARAM(CDeformToolPanel::kGridSize, code), 0);
         }},
        {"Reset on the Free form panel after a stroke",
         [&] {
             AddEllipse(3);
             ASSERT_NE(ChooseFormEffect<CDeformToolPanel>(kFreeForm), nullptr);
         },
         [&] { Stroke(); },
         [&] {
             auto* panel = SettingsPanel<CDeformToolPanel>();
             ASSERT_NE(panel, nullptr);
             panel->SendMessage(WM_COMMAND, MAKEWPARAM(CDeformToolPanel::kReset, BN_CLICKED), 0);
         }},
        {"Grid Count typed on the Grid Form panel after a handle drag",
         [&] {
             AddEllipse(3);
             ASSERT_NE(ChooseFormEffect<CGridFormPanel>(kGridForm), nullptr);
         },
         [&] { Stroke(); },
         [&] {
             auto* panel = SettingsPanel<CGridFormPanel>();
             ASSERT_NE(panel, nullptr);
             std::int32_t h = 0, v = 0;
             dynamic_cast<CGridForm*>(scene.GetCurrentObject()->GetFormEffect())->GetGridCount(h, v);
             auto* columns = dynamic_cast<CEditCtrl*>(panel->GetDlgItem(CGridFormPanel::kColumns));
             ASSERT_NE(columns, nullptr);
             columns->SetValue(h + 3);
             panel->SendMessage(WM_COMMAND, MAKEWPARAM(CGridFormPanel::kColumns, CCN_ENDCHANGE), 0);
         }},
        {"a simulated control's text typed on its page",
         {},
         [&] {
             auto object = std::make_unique<CSimCtrlObject>();
             auto control = CSimCtrlRegistry::Instance().Create(static_cast<UINT>(kSimComboBox));
             control->rect = RECT{20, 20, 140, 44};
             object->SetControl(std::move(control));
             RecaptureSimCtrl(*object, true);
             object->SetFrameRange(0, 3);
             object->SetFrame(0, 1);
             CGraphObj* raw = object.get();
             scene.AddObject(std::move(object));
             { CAddObjectComand added(raw); }
             Select(raw);
         },
         [&] {
             auto* page = dynamic_cast<CSimCtrlMakerPage*>(ToolPage(CSimCtrlTool::kId));
             ASSERT_NE(page, nullptr);
             CWnd* text = page->GetDlgItem(static_cast<int>(CSimCtrlMakerPage::kTextId));
             ASSERT_NE(text, nullptr);
             text->SetWindowText("Simple");
             PumpWaitingMessages();
         }},
        {"a painter's name typed on its page",
         {},
         [&] {
             Select(AddSolidPainter(scene, 3));
         },
         [&] {
             auto* page = dynamic_cast<CPainterDlg*>(ToolPage(CPainterTool::kId));
             ASSERT_NE(page, nullptr);
             CWnd* name = page->GetDlgItem(static_cast<int>(CPainterDlg::kNameId));
             ASSERT_NE(name, nullptr);
             name->SetWindowText("a");
             name->SetWindowText("ab");
             PumpWaitingMessages();
         }},
        {"an End typed on the Transform page",
         [&] { AddEllipse(1); },
         [&] {
             // A frame added at the end, as Ctrl+F adds it.
             CFrameList& frames = *scene.GetFrameList();
             const int index = frames.GetCount();
             frames.InsertFrame(index, std::make_unique<CFrame>(), 1);
             CInsertFrameComand added(index, nullptr);
         },
         [&] {
             CTransformPage* page = GetAttributePanel()->GetTransformPage();
             ASSERT_NE(page, nullptr);
             auto* end = dynamic_cast<CEditCtrl*>(page->GetDlgItem(CTransformPage::kEnd));
             ASSERT_NE(end, nullptr);
             end->SetValue(3);
             page->SendMessage(WM_COMMAND, MAKEWPARAM(CTransformPage::kEnd, CCN_ENDCHANGE), 0);
         }},
        {"the anti-alias mode chosen on the decoration page",
         [&] { AddEllipse(3); },
         [&] { MoveCurrentObject(); },
         [&] {
             CDecorationPanel* page = GetAttributePanel()->GetDecorationPanel();
             ASSERT_NE(page, nullptr);
             auto* mode = static_cast<CComboBox*>(page->GetDlgItem(CDecorationPanel::kAntiAlias));
             ASSERT_NE(mode, nullptr);
             mode->SetCurSel((mode->GetCurSel() + 1) % 4);
             page->SendMessage(WM_COMMAND, MAKEWPARAM(CDecorationPanel::kAntiAlias, CBN_SELCHANGE), 0);
         }},
        pathTool("Close Curve", CPathFormDlg::kCloseCurve, &CPathFormDlg::m_closed, 1),
        pathTool("Full Fill Path", CPathFormDlg::kFullFill, &CPathFormDlg::m_fullFill, 1),
        pathTool("the Insert Point tool", CPathFormDlg::kInsertTool, &CPathFormDlg::m_toolMode, 2),
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        EmptyTheStartingProject();
        scene.GetFrameList()->SetFrameCount(3, 0, 0);
        scene.SetFrameRange(0, 3);
        scene.GetToolManager().SelectTool(0);
        if (c.prepare) c.prepare();
        if (HasFatalFailure()) return;
        PumpWaitingMessages();
        GetComandManager().Clear();
        const std::vector<BYTE> start = ProjectBytes();
        c.step();
        PumpWaitingMessages();
        const std::vector<BYTE> stepped = ProjectBytes();
        ASSERT_NE(stepped, start);
        c.make();
        PumpWaitingMessages();
        if (HasFatalFailure()) return;
        const std::vector<BYTE> changed = ProjectBytes();
        ASSERT_NE(changed, stepped) << "the change changed nothing";

        Command(ID_EDIT_UNDO);
        EXPECT_TRUE(ProjectBytes() == stepped) << "Undo did not take the change back first";
        Command(ID_EDIT_REDO);
        EXPECT_TRUE(ProjectBytes() == changed) << "Redo did not give the change again";
        Command(ID_EDIT_UNDO);
        Command(ID_EDIT_UNDO);
        EXPECT_TRUE(ProjectBytes() == start) << "the second Undo did not take the step back";
        Command(ID_EDIT_REDO);
        EXPECT_TRUE(ProjectBytes() == stepped) << "Redo did not give the step whole";
        Command(ID_EDIT_REDO);
        EXPECT_TRUE(ProjectBytes() == changed);
    }
}

// Preview and Browser mode draw no frame of the canvas: Undo and Redo there give back the project
// as it was all the same.
TEST_F(UndoHistoryProgramTest, UndoAndRedoWhileNoFrameIsDrawnGiveBackTheProject)
{
    CScene& scene = GetScene();
    for (const UINT mode : {ID_PREVIEW_MODE, ID_BROWSER_MODE}) {
        SCOPED_TRACE(mode == ID_PREVIEW_MODE ? "Preview mode" : "Browser mode");
        EmptyTheStartingProject();
        scene.GetFrameList()->SetFrameCount(3, 0, 0);
        scene.SetFrameRange(0, 3);
        GetComandManager().Clear();
        // Recorded as the tools record a new object, before any frame is drawn with it.
        auto ellipse = std::make_unique<CEllipse>();
        ellipse->width = 120;
        ellipse->height = 90;
        ellipse->BuildPath();
        ellipse->SetFrameRange(0, 3);
        CEllipse* raw = ellipse.get();
        scene.AddObject(std::move(ellipse));
        { CAddObjectComand added(raw); }
        PumpWaitingMessages();
        Command(mode);
        const std::vector<BYTE> added = ProjectBytes();
        Command(ID_EDIT_UNDO);
        ASSERT_EQ(scene.GetObjectCount(), 0);
        Command(ID_EDIT_REDO);
        EXPECT_TRUE(ProjectBytes() == added) << "Redo did not give back the object as it was";
        Command(ID_EDIT_MODE);
    }
}

// Edits that end where they began, made on the pages in the running program, where the views'
// own work (a frame drawn) comes between the records: they
// record no step, and the first Undo takes back the step before them.
TEST_F(UndoHistoryProgramTest, AnEditOnAPageThatEndsWhereItBeganRecordsNoStep)
{
    CScene& scene = GetScene();
    const struct {
        const char* edit;
        std::function<void()> make;
    } cases[] = {
        {"No Image FX chosen for an object that has none, Keyframes Setup cancelled",
         [&] {
             CEffectPage* page = GetAttributePanel()->GetImageEffectPage();
             for (int i = 0; i < page->GetCombo().GetCount(); ++i)
                 if (page->TypeAt(i) == -1) {
                     CModalScript::Push(ModalKind::Dialog, IDCANCEL);
                     page->SelectEffect(i);
                 }
         }},
        {"No Form FX chosen for an object that has none, Keyframes Setup cancelled",
         [&] {
             CEffectPage* page = GetAttributePanel()->GetFormEffectPage();
             for (int i = 0; i < page->GetCombo().GetCount(); ++i)
                 if (page->TypeAt(i) == -1) {
                     CModalScript::Push(ModalKind::Dialog, IDCANCEL);
                     page->SelectEffect(i);
                 }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        EmptyTheStartingProject();
        scene.GetFrameList()->SetFrameCount(3, 0, 0);
        scene.SetFrameRange(0, 3);
        CEllipse* ellipse = AddEllipse(3);
        { CAddObjectComand added(ellipse); }
        PumpWaitingMessages();
        const std::vector<BYTE> added = ProjectBytes();
        const long recorded = GetComandManager().GetRecordedSteps();
        c.make();
        PumpWaitingMessages();
        ASSERT_TRUE(ProjectBytes() == added) << "the edit changed the project";
        EXPECT_EQ(GetComandManager().GetRecordedSteps(), recorded) << "a step was recorded for nothing";
        Command(ID_EDIT_UNDO);
        EXPECT_EQ(scene.GetObjectCount(), 0) << "the first Undo did not take back the object's adding";
    }
}

// A tool's page shown while nothing was selected holds no values of the object selected later,
// and the page of a tool chosen before stays, hidden, hearing the scene: the curve tool's page
// used to make the current tool read its own page back on every broadcast, and the mask page
// wrote its untouched transparency slider (0) into the object, with no step, in the middle of an
// Undo or Redo or a selection. Selecting the object, and undoing and redoing its adding, change
// nothing the history does not hold.
TEST_F(UndoHistoryProgramTest, AToolPageShownBeforeAnObjectWasSelectedWritesNothingIntoIt)
{
    CScene& scene = GetScene();
    CToolManager& tools = scene.GetToolManager();
    const auto choose = [&](int id) {
        tools.SelectTool(tools.IndexOfTool(id));
        PumpWaitingMessages();
    };
    for (const bool undoFirst : {false, true}) {
        SCOPED_TRACE(undoFirst ? "the object's adding undone and redone" : "the object selected");
        EmptyTheStartingProject();
        scene.GetFrameList()->SetFrameCount(3, 0, 0);
        scene.SetFrameRange(0, 3);
        CEllipse* ellipse = AddEllipse(3);
        { CAddObjectComand added(ellipse); }
        Select(nullptr);
        const std::vector<BYTE> added = ProjectBytes();
        const long recorded = GetComandManager().GetRecordedSteps();
        choose(294);
        choose(408);
        if (undoFirst) {
            Command(ID_EDIT_UNDO);
            ASSERT_EQ(scene.GetObjectCount(), 0);
            Command(ID_EDIT_REDO);
        } else {
            Select(ellipse);
            scene.UpdateAllViews(nullptr, ChangeKind::ObjectAttributes);
            PumpWaitingMessages();
            EXPECT_FALSE(GetComandManager().HasChangesWithoutStep()) << "the object was changed";
        }
        ASSERT_EQ(scene.GetObjectCount(), 1);
        EXPECT_FLOAT_EQ(scene.GetObjectAt(0)->GetMask().transparency, 0.5f);
        EXPECT_TRUE(ProjectBytes() == added) << "the project changed";
        EXPECT_EQ(GetComandManager().GetRecordedSteps(), recorded) << "a step was recorded";
        choose(298);
    }
}

// Global info's Ok changes the loop setting of the whole animation: one step when it changed it,
// so that Undo gives it back before it takes the step below, and none otherwise (nor for the
// comment alone, which the project file does not hold).
TEST_F(UndoHistoryProgramTest, GlobalInfosOkIsOneStepWhenItChangesTheSettings)
{
    CScene& scene = GetScene();
    const struct {
        const char* answer;
        int result;
        bool plays, comment;
    } cases[] = {{"Ok with three plays and a comment", IDOK, true, true},
                 {"Ok with a comment alone", IDOK, false, true},
                 {"Ok with nothing changed", IDOK, false, false},
                 {"Cancel with three plays", IDCANCEL, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        EmptyTheStartingProject();
        // A new project keeps the settings the last one had.
        CFrameList& frames = *scene.GetFrameList();
        frames.loopCount = 1;
        frames.comment.clear();
        CEllipse* ellipse = AddEllipse(1);
        { CAddObjectComand added(ellipse); }
        PumpWaitingMessages();
        const std::vector<BYTE> added = ProjectBytes();
        ModalAnswer answer;
        answer.result = c.result;
        answer.act = [&](CWnd* dialog) {
            if (c.comment) dialog->SetDlgItemText(CGlobalInfoDlg::IDC_COMMENT, "made here");
            if (!c.plays) return;
            dialog->CheckDlgButton(CGlobalInfoDlg::IDC_INFINITE, BST_UNCHECKED);
            dialog->SendMessage(WM_COMMAND, MAKEWPARAM(CGlobalInfoDlg::IDC_INFINITE, BN_CLICKED), 0);
            dynamic_cast<CEditCtrl*>(dialog->GetDlgItem(CGlobalInfoDlg::IDC_LOOP))->SetValue(3);
        };
        CModalScript::Push(ModalKind::Dialog, answer);
        Command(ID_EDIT_GLOBAL_INFO);
        const bool changed = c.plays && c.result == IDOK;
        ASSERT_EQ(frames.loopCount, changed ? 4 : 1);
        const std::vector<BYTE> set = ProjectBytes();
        Command(ID_EDIT_UNDO);
        if (changed) {
            EXPECT_TRUE(ProjectBytes() == added) << "Undo did not give back the settings from before";
            Command(ID_EDIT_REDO);
            EXPECT_TRUE(ProjectBytes() == set) << "Redo did not give the settings again";
            EXPECT_EQ(frames.comment, "made here");
        } else {
            EXPECT_EQ(scene.GetObjectCount(), 0) << "the first Undo did not take back the object's adding";
        }
    }
}

namespace {

// A record that does nothing when undone or redone: a step recorded for nothing.
class CNothingComand : public CComand {
public:
    CNothingComand() : CComand(ComandType::ZOrder, 1) {}
    void Redo() override {}
    void Undo() override {}
    // Read back, a move of no object: the history undoes it as nothing.
    void Serialize(CArchive& ar) override
    {
        SerializeHeader(ar);
        if (ar.IsStoring()) ar << std::int32_t{-1} << std::int32_t{0} << std::int32_t{3};
    }
};

const MonkeyCheck& UndoCheck()
{
    for (const MonkeyCheck& check : MonkeyChecks())
        if (check.name == "undo-history") return check;
    throw std::runtime_error("the undo history check is not registered");
}

} // namespace

// The random walk's check of the history, run on a history made by hand: it stays quiet over
// steps that changed the project and over the whole history undone and redone, and names a step
// recorded for nothing and a change without a step that Undo threw away.
TEST_F(UndoHistoryProgramTest, TheWalksUndoCheckNamesAnEmptyStepAndALostChange)
{
    const MonkeyCheck& check = UndoCheck();
    CScene& scene = GetScene();
    scene.GetFrameList()->SetFrameCount(3, 0, 0);
    auto addEllipse = [&] {
        CGraphObj* object = AddEllipse(3);
        { CAddObjectComand added(object); }
    };
    const struct {
        const char* history;
        std::function<void()> make;
        const char* report;  // empty: none
    } cases[] = {
        {"two objects added", [&] { addEllipse(); addEllipse(); }, ""},
        {"a step that changes nothing",
         [&] {
             addEllipse();
             PumpWaitingMessages();
             check.afterStep();
             CNothingComand nothing;
             GetComandManager().Push(&nothing, 0);
         },
         "a step was recorded that changed nothing"},
        // As File > New makes it: the new project's painter recorded, then the history emptied.
        {"a step recorded and the history emptied with the project as it was",
         [&] {
             addEllipse();
             scene.DeleteAllObjects();
             GetComandManager().Clear();
         },
         ""},
        {"Undo, then a new step, in one step of the walk",
         [&] {
             addEllipse();
             PumpWaitingMessages();
             check.afterStep();
             addEllipse();
             PumpWaitingMessages();
             check.afterStep();
             Command(ID_EDIT_UNDO);
             CGraphObj* shorter = AddEllipse(2);
             CAddObjectComand added(shorter);
         },
         ""},
        // The step Ok records against the project before the dialog, where the preview already
        // stood in the painter when the walk's previous step ended.
        {"a painter filter's dialog open with its preview on the painter, then Ok",
         [&] {
             CreateEmptyPainter(0, 0x00000000u);
             PumpWaitingMessages();
             check.afterStep();
             ModalAnswer fill;
             fill.result = IDOK;
             fill.act = [&](CWnd*) {
                 const int shown = FilterPreviewsShown();
                 ASSERT_TRUE(PumpUntil([&] { return FilterPreviewsShown() > shown; }, 5000)) << "no preview";
                 EXPECT_EQ(check.afterStep(), "");
             };
             const std::size_t dialogs = CModalScript::Records(ModalKind::Dialog).size();
             CModalScript::Push(ModalKind::Dialog, fill);
             Command(CPainterFilterList::kFirstId + 1);
             ASSERT_EQ(CModalScript::Records(ModalKind::Dialog).size(), dialogs + 1) << "no Fill dialog";
         },
         ""},
        // A value typed in one walk step and entered by a click elsewhere in the next.
        {"an edit whose after half comes a step after its change",
         [&] {
             addEllipse();
             PumpWaitingMessages();
             check.afterStep();
             CGraphObj* ellipse = scene.GetCurrentObject();
             { CModifyObjectComand before(ellipse, 0, 0); }
             ellipse->GetMask().softness += 3;
             PumpWaitingMessages();
             check.afterStep();
             CModifyObjectComand after(ellipse, 1, 0);
         },
         ""},
        // A value entered, then another typed into a field and left as it was: the second edit's
        // pair stays open over the walk step that recorded the first, and its after half then
        // records nothing. The project the first step left is the one without the typing.
        {"an edit recorded while another's pair stays open, which then records nothing",
         [&] {
             addEllipse();
             PumpWaitingMessages();
             check.afterStep();
             CGraphObj* ellipse = scene.GetCurrentObject();
             { CModifyObjectComand before(ellipse, 0, 0); }
             ellipse->GetMask().softness += 3;
             { CModifyObjectComand after(ellipse, 1, 0); }
             { CModifyObjectComand before(ellipse, 0, 0); }
             ellipse->GetMask().softness += 5;
             PumpWaitingMessages();
             check.afterStep();
             ellipse->GetMask().softness -= 5;
             CModifyObjectComand after(ellipse, 1, 0);
         },
         ""},
        {"a change the manager was not told of, then Undo",
         [&] {
             addEllipse();
             PumpWaitingMessages();
             check.afterStep();
             // The first frame's delay: no page's road comes near it.
             CFrame* first = scene.GetFrameList()->GetAt(0);
             CFrameInfo info = first->GetInfo();
             info.delay += 7;
             first->SetInfo(info);
             PumpWaitingMessages();
             check.afterStep();
             Command(ID_EDIT_UNDO);
         },
         "was thrown away by Undo"},
        // A change without a step, as a page makes one, is the step that the next edit records
        // first, though that edit itself changed nothing.
        {"a change without a step, recorded as a step by a later edit that changed nothing",
         [&] {
             addEllipse();
             PumpWaitingMessages();
             check.afterStep();
             CGraphObj* object = scene.GetObjectAt(scene.GetObjectCount() - 1);
             GetComandManager().ChangingWithoutStep(object);
             object->SetFrameRange(0, 2);
             PumpWaitingMessages();
             check.afterStep();
             { CFrameInfosComand before(0); }
             { CFrameInfosComand after(1); }
         },
         ""},
        // A cancelled dialog gives back the history it found, a change without a step still
        // waiting in it: the project then holds more than the newest step left.
        {"a history given back with a change without a step waiting, then Undo",
         [&] {
             addEllipse();
             PumpWaitingMessages();
             check.afterStep();
             CGraphObj* object = scene.GetObjectAt(scene.GetObjectCount() - 1);
             GetComandManager().ChangingWithoutStep(object);
             object->SetFrameRange(0, 2);
             PumpWaitingMessages();
             check.afterStep();
             const auto mark = GetComandManager().TakeMark();
             GetComandManager().TypingBegins();
             GetComandManager().TypingEnds();
             GetComandManager().PutBack(*mark);
             PumpWaitingMessages();
             check.afterStep();
             Command(ID_EDIT_UNDO);
         },
         ""},
        // A dialog's Ok records an edit and a Ctrl+Z typed before it takes it back, all in one
        // step of the walk: Redo gives back what the edit made, which the walk never saw.
        {"an edit and Undo in one step of the walk",
         [&] {
             addEllipse();
             PumpWaitingMessages();
             check.afterStep();
             addEllipse();
             Command(ID_EDIT_UNDO);
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.history);
        EmptyTheStartingProject();
        check.begin();
        c.make();
        PumpWaitingMessages();
        const std::string reported = check.afterStep() + check.atEnd();
        if (*c.report)
            EXPECT_NE(reported.find(c.report), std::string::npos) << reported;
        else
            EXPECT_EQ(reported, "");
    }
}

// The eye and light dialog of a lit effect applies every light the user drags at once, each as
// a step; Cancel puts the lights back. Cancelled, the dialog leaves the saved project, both undo
// rings and the save question as they were before it opened; OK keeps its steps.
TEST_F(UndoHistoryProgramTest, ACancelledEyeAndLightDialogLeavesTheProjectAndItsHistoryAsItFoundThem)
{
    constexpr int kEnableLight = 643, kModifyLight = 788;
    const auto rings = [] {
        const CComandmanger& m = GetComandManager();
        std::vector<std::vector<BYTE>> records;
        for (int i = 0; i < m.GetUndoCount(); ++i) records.push_back(m.GetUndoRecord(i));
        records.emplace_back();
        for (int i = 0; i < m.GetRedoRing().GetRecordCount(); ++i) records.push_back(m.GetRedoRing().GetRecord(i));
        return records;
    };
    // Flag, Circle water wave, Page Curl: the lights-only form and the full one.
    for (std::int32_t type : {5, 6, 15}) {
        for (int answer : {IDCANCEL, IDOK}) {
            SCOPED_TRACE(std::to_string(type) + (answer == IDOK ? " ok" : " cancel"));
            EmptyTheStartingProject();
            AddEllipse(3);
            auto* page = ChooseFormEffect<CEffectSettingsDlg>(type);
            ASSERT_NE(page, nullptr);
            auto* enable = dynamic_cast<CButton*>(page->GetDlgItem(kEnableLight));
            ASSERT_NE(enable, nullptr);
            enable->SetCheck(BST_CHECKED);
            page->SendMessage(WM_COMMAND, MAKEWPARAM(kEnableLight, BN_CLICKED), 0);
            PumpWaitingMessages();
            // Saved: nothing to undo, nothing to ask.
            ASSERT_TRUE(GetSkarvelDoc()->OnSaveDocument(folder.File("lit.anb").c_str()));
            const std::vector<BYTE> saved = ProjectBytes();
            const auto history = rings();
            ModalAnswer run;
            run.result = answer;
            run.act = [](CWnd* dialog) {
                auto* bar = dynamic_cast<CSliderCtrlBar*>(dialog->GetDlgItem(CEyeLightDlg::kLight1Z));
                ASSERT_NE(bar, nullptr);
                // Two clicks on the bar's ends, away from the thumb: two changes, each applied
                // while the dialog is open.
                for (int end : {bar->m_trackLeft, bar->m_trackRight}) {
                    bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(end, 3));
                    bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(end, 3));
                    PumpWaitingMessages();
                }
            };
            CModalScript::Push(ModalKind::Dialog, run);
            page->SendMessage(WM_COMMAND, MAKEWPARAM(kModifyLight, BN_CLICKED), 0);
            PumpWaitingMessages();
            ASSERT_FALSE(CModalScript::Records(ModalKind::Dialog).empty());
            if (answer == IDOK) {
                // Lights the saved project holds: the steps stay.
                if (ProjectBytes() != saved) {
                    EXPECT_TRUE(GetComandManager().CanUndo());
                    EXPECT_TRUE(GetSkarvelDoc()->WouldAskToSave());
                }
                continue;
            }
            EXPECT_TRUE(ProjectBytes() == saved) << "Cancel did not put the lights back";
            EXPECT_TRUE(rings() == history) << "the cancelled dialog left steps behind";
            EXPECT_FALSE(GetComandManager().CanUndo());
            EXPECT_FALSE(GetSkarvelDoc()->WouldAskToSave()) << "the cancelled dialog left the save question";
        }
    }
}

// Every cancelled run is judged once its handler has returned, whatever became of the judgement
// an earlier cancelled run left queued: a dialog cancelled with that one taken off the queue
// and held back undispatched still gives its history back.
TEST_F(UndoHistoryProgramTest, ACancelledDialogGivesItsHistoryBackAfterAnEarlierRunsJudgementWasLost)
{
    constexpr int kEnableLight = 643, kModifyLight = 788, kLoadSample = 1325;
    EmptyTheStartingProject();
    AddEllipse(3);
    auto* page = ChooseFormEffect<CEffectSettingsDlg>(5);
    ASSERT_NE(page, nullptr);
    auto* enable = dynamic_cast<CButton*>(page->GetDlgItem(kEnableLight));
    ASSERT_NE(enable, nullptr);
    enable->SetCheck(BST_CHECKED);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(kEnableLight, BN_CLICKED), 0);
    PumpWaitingMessages();
    ASSERT_TRUE(GetSkarvelDoc()->OnSaveDocument(folder.File("lit.anb").c_str()));
    const std::vector<BYTE> saved = ProjectBytes();
    const CComandmanger& m = GetComandManager();
    const int undoCount = m.GetUndoCount();
    // A dialog closed unanswered, and the queue emptied before its judgement ran.
    CModalScript::Push(ModalKind::Dialog, IDCANCEL);
    CDialog other(kLoadSample, AfxGetMainWnd());
    other.DoModal();
    std::vector<MSG> heldBack;
    for (MSG msg; PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);) heldBack.push_back(msg);
    ModalAnswer run;
    run.result = IDCANCEL;
    run.act = [](CWnd* dialog) {
        auto* bar = dynamic_cast<CSliderCtrlBar*>(dialog->GetDlgItem(CEyeLightDlg::kLight1Z));
        ASSERT_NE(bar, nullptr);
        bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(bar->m_trackRight, 3));
        bar->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(bar->m_trackRight, 3));
        PumpWaitingMessages();
    };
    CModalScript::Push(ModalKind::Dialog, run);
    page->SendMessage(WM_COMMAND, MAKEWPARAM(kModifyLight, BN_CLICKED), 0);
    PumpWaitingMessages();
    ASSERT_FALSE(CModalScript::Records(ModalKind::Dialog).empty());
    EXPECT_TRUE(ProjectBytes() == saved) << "Cancel did not put the lights back";
    EXPECT_EQ(m.GetUndoCount(), undoCount) << "the cancelled dialog left steps behind";
    EXPECT_FALSE(GetSkarvelDoc()->WouldAskToSave()) << "the cancelled dialog left the save question";
    // What was held back comes late, and finds nothing left to judge.
    for (const MSG& msg : heldBack) PostMessage(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    PumpWaitingMessages();
    EXPECT_EQ(m.GetUndoCount(), undoCount);
}

// A change made without a step waits for the next step to record it; the first key typed into a
// dialog's field records it then, while the dialog runs. Cancelled with the project as it found
// it, the dialog gives that history back whole: the change waits unrecorded again, and Undo still
// takes it back.
TEST_F(UndoHistoryProgramTest, ACancelledDialogTypedIntoGivesBackAChangeWithoutAStepUnrecorded)
{
    const auto rings = [] {
        const CComandmanger& m = GetComandManager();
        std::vector<std::vector<BYTE>> records;
        for (int i = 0; i < m.GetUndoCount(); ++i) records.push_back(m.GetUndoRecord(i));
        records.emplace_back();
        for (int i = 0; i < m.GetRedoRing().GetRecordCount(); ++i) records.push_back(m.GetRedoRing().GetRecord(i));
        return records;
    };
    CGraphObj* object = AddEllipse(3);
    { CAddObjectComand added(object); }
    PumpWaitingMessages();
    GetComandManager().ChangingWithoutStep(object);
    object->SetFrameRange(0, 2);
    const std::vector<BYTE> project = ProjectBytes();
    const auto history = rings();
    bool recordedWhileTyping = false;
    ModalAnswer run;
    run.result = IDCANCEL;
    run.act = [&](CWnd* dialog) {
        CWnd* width = dialog->GetDlgItem(CWizardSizePage::kWidth);
        ASSERT_NE(width, nullptr);
        QWidget* outer = width->Impl()->outer;
        auto* line = qobject_cast<QLineEdit*>(outer);
        if (!line) line = outer->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        const int records = GetComandManager().GetUndoCount();
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(line, &del);
        PumpWaitingMessages();
        recordedWhileTyping = GetComandManager().GetUndoCount() > records;
    };
    CModalScript::Push(ModalKind::Dialog, run);
    Command(ID_ANIMATION_WIZARD);
    ASSERT_TRUE(recordedWhileTyping) << "the first key no longer records the change without a step";
    EXPECT_EQ(ProjectBytes(), project);
    EXPECT_TRUE(rings() == history) << "the cancelled dialog left steps behind";
    EXPECT_TRUE(GetComandManager().HasChangesWithoutStep());
    // Undo reads the object back from its record: the scene holds a new one in its place.
    const int index = GetScene().IndexOfObject(object);
    ASSERT_EQ(GetComandManager().Undo(), 1);
    ASSERT_GE(index, 0);
    EXPECT_EQ(GetScene().GetObjectAt(index)->GetEndFrame(), 3);
}

// A filter over several painters runs under "Render Process" and records one pair around all of
// them, also when it is cancelled part way: cancelled before the first painter it leaves the
// project and both rings exactly as they were, also in a full ring whose oldest unit its before
// half pushed out; cancelled at the second it is one step, which Undo takes back to the project
// it found and Redo gives again.
TEST_F(UndoHistoryProgramTest, AFilterOverSeveralPaintersCancelledUnderItsProgressIsExactOrOneStep)
{
    struct Case {
        const char* cancelAt;  // the progress caption at which Cancel is pressed
        bool oldestIsAPair;    // the unit the before half pushes out of the full ring
        bool filtersFirst;
    } cases[] = {{"Render Process (0%)", true, false}, {"Render Process (0%)", false, false}, {"Render Process (50%)", true, true}};
    const auto rings = [] {
        const CComandmanger& m = GetComandManager();
        std::vector<std::vector<BYTE>> records;
        for (int i = 0; i < m.GetUndoCount(); ++i) records.push_back(m.GetUndoRecord(i));
        records.emplace_back();
        for (int i = 0; i < m.GetRedoCount(); ++i) records.push_back(m.GetRedoRing().GetRecord(i));
        return records;
    };
    int edge = -1;
    for (int i = 0; i < GetPainterFilterList().GetCount(); ++i)
        if (GetPainterFilterList().GetAt(i).name == "Edge") edge = CPainterFilterList::kFirstId + i;
    ASSERT_GE(edge, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cancelAt) + (c.oldestIsAPair ? ", a pair oldest" : ", a single record oldest"));
        EmptyTheStartingProject();
        GetComandManager().Clear();
        CPainter* first = AddSolidPainter(GetScene(), 3);
        CPainter* second = AddSolidPainter(GetScene(), 3);
        CComandmanger& m = GetComandManager();
        // The two additions are single records at the bottom until pairs push them out.
        for (int k = 0; m.GetUndoCount() < m.GetUndoRing().GetEntryCount() || (c.oldestIsAPair && k < 6); ++k) {
            { CModifyObjectComand before(first, 0, 0); }
            first->SetFrameRange(0, 4 + k % 3);
            { CModifyObjectComand after(first, 1, 0); }
        }
        ASSERT_EQ(m.GetUndoRing().GetChainFlags().front(), c.oldestIsAPair ? 1 : 0);
        first->SetSelected(1);
        second->SetSelected(1);
        PumpWaitingMessages();
        ASSERT_EQ(m.GetUndoCount(), m.GetUndoRing().GetEntryCount());
        const std::vector<BYTE> project = ProjectBytes();
        const auto history = rings();
        const long recorded = m.GetRecordedSteps();
        // Cancel is pressed once the dialog shows the caption, before the painter that follows.
        struct CancelAt : QObject {
            std::string caption;
            bool pressed = false;
            bool eventFilter(QObject* object, QEvent* event) override
            {
                auto* window = qobject_cast<QWidget*>(object);
                if (pressed || event->type() != QEvent::WindowTitleChange || !window || !window->isWindow() ||
                    window->windowTitle().toStdString() != caption)
                    return false;
                if (CWnd* dialog = AfxWndOfWidget(window)) {
                    pressed = true;
                    dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
                }
                return false;
            }
        } cancel;
        cancel.caption = c.cancelAt;
        qApp->installEventFilter(&cancel);
        GetPainterFilterList().RunCommand(static_cast<unsigned>(edge));
        qApp->removeEventFilter(&cancel);
        PumpWaitingMessages();
        ASSERT_TRUE(cancel.pressed);
        if (!c.filtersFirst) {
            EXPECT_EQ(ProjectBytes(), project);
            EXPECT_TRUE(rings() == history) << "a filter cancelled before its first painter left the history changed";
            EXPECT_EQ(m.GetRecordedSteps(), recorded);
            continue;
        }
        const std::vector<BYTE> filtered = ProjectBytes();
        ASSERT_NE(filtered, project) << "the first painter was not filtered";
        EXPECT_EQ(m.GetRecordedSteps(), recorded + 1);
        ASSERT_EQ(m.Undo(), 1);
        PumpWaitingMessages();
        EXPECT_EQ(ProjectBytes(), project);
        ASSERT_EQ(m.Redo(), 1);
        PumpWaitingMessages();
        EXPECT_EQ(ProjectBytes(), filtered);
    }
}
