// The setup dialogs and the sample list in the running program (offscreen): Project Setup's
// sizes, presets and scale, its command's undo pair and File > New; System Setup editing the
// scene's record in place and the picture folders; Load Sample's list, its flag and playback;
// and the shipped samples.

#include "geometry/RenderFlags.h"
#include "geometry/ValueControl.h"
#include "media/ImagePaths.h"
#include "model/Comandmanger.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "paint/Painter.h"
#include "paint/SelectionArea.h"
#include "panels/EditCtrl.h"
#include "panels/FrameBar.h"
#include "platform/Clock.h"
#include "platform/ComboBox.h"
#include "platform/DataFile.h"
#include "platform/ListBox.h"
#include "platform/ModalScript.h"
#include "platform/TestFolder.h"
#include "shell/AppCommands.h"
#include "shell/LoadSampleDlg.h"
#include "shell/MainFrm.h"
#include "shell/ProjectSetupDlg.h"
#include "shell/SkarvelDoc.h"
#include "shell/SystemSetupDlg.h"
#include "shell/VexaloomApp.h"
#include "shell/tests/ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

void SetField(CWnd* dialog, int id, double value)
{
    auto* field = dynamic_cast<CEditCtrl*>(dialog->GetDlgItem(id));
    ASSERT_NE(field, nullptr) << id;
    field->SetValue(value);
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, CCN_ENDCHANGE), 0);
}

void Click(CWnd* dialog, int id) { dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

ModalAnswer Answer(int result, std::function<void(CWnd*)> act = {})
{
    ModalAnswer answer;
    answer.result = result;
    answer.act = std::move(act);
    return answer;
}

std::vector<ModalRecord> DialogsShown() { return CModalScript::Records(ModalKind::Dialog); }

int BoxesSaying(const std::string& text)
{
    int n = 0;
    for (const ModalRecord& r : CModalScript::Records(ModalKind::MessageBox)) n += r.text == text;
    return n;
}

struct SetupDialogsTest : ::testing::Test {
    CTestFolder folder;
    std::unique_ptr<CVexaloomApp> app;

    void SetUp() override { ResetProgramState(); }
    void TearDown() override { StopProgram(app); }
    void Start(ModalAnswer startDialog = ExitStartDialog())
    {
        CopyShippedFiles(folder);
        ASSERT_TRUE(StartProgram(app, std::move(startDialog)));
        PumpWaitingMessages();
    }
    void Command(UINT id)
    {
        app->m_pMainWnd->SendMessage(WM_COMMAND, id, 0);
        PumpWaitingMessages();
    }
};

}  // namespace

// Opening, presets, the canvas-size floor, the output size against the screen, Cancel.
TEST_F(SetupDialogsTest, ProjectSetupSizesPresetsAndScale)
{
    Start();
    CScene& scene = GetScene();
    scene.GetProjectSet() = CProjectSet{};
    const std::string own = FormatSizePreset(256, 256);
    int firstCount = 0;
    // A size not in the list is added and selected; the next opening finds it there.
    for (int opening = 0; opening < 2; ++opening) {
        CModalScript::Push(ModalKind::Dialog, Answer(IDCANCEL, [&](CWnd* d) {
            auto* combo = dynamic_cast<CComboBox*>(d->GetDlgItem(IDC_SCENE_SIZE_PRESET));
            ASSERT_NE(combo, nullptr);
            EXPECT_EQ(combo->GetLBText(combo->GetCurSel()), own);
            if (opening == 0) firstCount = combo->GetCount();
            else EXPECT_EQ(combo->GetCount(), firstCount);
        }));
        Command(ID_PROJECT_SETUP);
    }
    EXPECT_EQ(std::count(ProjectSizePresets().begin(), ProjectSizePresets().end(), std::make_pair(256, 256)), 1);

    // Choosing "480 x 60 Pixels" sets all four sizes and a scale of 1.
    CModalScript::Push(ModalKind::Dialog, Answer(IDOK, [&](CWnd* d) {
        SetField(d, IDC_OUTPUT_WIDTH, 128);
        auto* combo = dynamic_cast<CComboBox*>(d->GetDlgItem(IDC_SCENE_SIZE_PRESET));
        combo->SetCurSel(combo->FindStringExact(-1, "480 x 60 Pixels"));
        d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SCENE_SIZE_PRESET, CBN_SELCHANGE), 0);
        EXPECT_EQ(d->GetDlgItemText(IDC_OUTPUT_SCALE), "Scale(1.000)");
    }));
    Command(ID_PROJECT_SETUP);
    const CProjectSet& set = scene.GetProjectSet();
    EXPECT_EQ(std::vector<int>({set.canvasWidth, set.canvasHeight, set.outputWidth, set.outputHeight}),
              std::vector<int>({480, 60, 480, 60}));

    // A 400 x 300 project on a 768-high screen: width 1024 asks for a height of 768 exactly;
    // 2000 is held at 1024 by the field. A canvas width of 2 becomes 4.
    const int savedWidth = DisplayWidth, savedHeight = DisplayHeight;
    DisplayWidth = 1024;
    DisplayHeight = 768;
    scene.SetCanvasSize(400, 300);
    struct Case {
        int field;
        double typed;
        int canvasWidth, outputWidth, outputHeight;
    } cases[] = {{IDC_OUTPUT_WIDTH, 1024, 400, 1024, 768},
                 {IDC_OUTPUT_WIDTH, 2000, 400, 1024, 768},
                 {IDC_SCENE_WIDTH, 2, 4, 4, 300}};
    for (const Case& c : cases) {
        scene.SetCanvasSize(400, 300);
        CModalScript::Push(ModalKind::Dialog, Answer(IDOK, [&](CWnd* d) { SetField(d, c.field, c.typed); }));
        Command(ID_PROJECT_SETUP);
        EXPECT_EQ(set.canvasWidth, c.canvasWidth) << c.typed;
        EXPECT_EQ(set.outputWidth, c.outputWidth) << c.typed;
        EXPECT_EQ(set.outputHeight, c.outputHeight) << c.typed;
    }
    DisplayWidth = savedWidth;
    DisplayHeight = savedHeight;

    // Cancel leaves the scene's record as it was, whatever was typed.
    const auto before = scene.GetProjectSet().ToBytes();
    CModalScript::Push(ModalKind::Dialog, Answer(IDCANCEL, [&](CWnd* d) {
        SetField(d, IDC_SCENE_WIDTH, 99);
        Click(d, IDC_QUALITY_HIGH);
    }));
    Command(ID_PROJECT_SETUP);
    EXPECT_EQ(scene.GetProjectSet().ToBytes(), before);
}

// OK records the before and after pair when the settings changed; Cancel, or OK without a
// change, records nothing; one Undo puts the earlier settings back and Redo the new ones.
TEST_F(SetupDialogsTest, ProjectSetupCommandRecordsItsUndoPair)
{
    Start();
    CComandmanger& undo = GetComandManager();
    undo.Clear();
    CModalScript::Push(ModalKind::Dialog, IDCANCEL);
    Command(ID_PROJECT_SETUP);
    EXPECT_EQ(undo.GetUndoCount(), 0);
    // OK with the settings as they were changes nothing, and takes no step.
    CModalScript::Push(ModalKind::Dialog, IDOK);
    Command(ID_PROJECT_SETUP);
    EXPECT_EQ(undo.GetUndoCount(), 0);
    EXPECT_EQ(app->GetPreviewWindow(), nullptr);  // Edit mode: no preview to rebuild

    const int width = GetScene().GetProjectSet().canvasWidth;
    CModalScript::Push(ModalKind::Dialog, Answer(IDOK, [](CWnd* d) {
        SetField(d, IDC_SCENE_WIDTH, 300);
        d->CheckRadioButton(IDC_QUALITY_MIDDLE, IDC_QUALITY_HIGH, IDC_QUALITY_HIGH);
        Click(d, IDC_QUALITY_HIGH);
        d->CheckDlgButton(IDC_ANTI_ALIAS, BST_CHECKED);
        Click(d, IDC_ANTI_ALIAS);
    }));
    Command(ID_PROJECT_SETUP);
    const CProjectSet& set = GetScene().GetProjectSet();
    EXPECT_EQ(set.canvasWidth, 300);
    EXPECT_EQ(set.quality, 2);
    EXPECT_EQ(set.antiAlias, 1);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(GetScene().GetProjectSet().canvasWidth, width);
    EXPECT_EQ(GetScene().GetProjectSet().quality, 1);
    Command(ID_EDIT_REDO);
    EXPECT_EQ(GetScene().GetProjectSet().canvasWidth, 300);
}

// File > New asks for the settings; Cancel keeps them and still resets the project.
TEST_F(SetupDialogsTest, NewProjectRunsProjectSetup)
{
    Start();
    CScene& scene = GetScene();
    scene.GetProjectSet().canvasWidth = 200;
    scene.SetModifiedFlag(FALSE);
    const int objects = scene.GetObjectCount();
    scene.GetFrameList()->SetFrameCount(5, 0, 0);
    // The frames added are a change the modified flag did not see: New asks all the same.
    CModalScript::Push(ModalKind::MessageBox, IDNO);
    CModalScript::Push(ModalKind::Dialog, IDCANCEL);
    Command(ID_FILE_NEW);
    ASSERT_EQ(DialogsShown().back().flags, IDD_PROJECT_SETUP);
    EXPECT_EQ(scene.GetProjectSet().canvasWidth, 200);
    EXPECT_EQ(scene.GetFrameList()->GetCount(), 1);
    EXPECT_EQ(scene.GetObjectCount(), objects);

    CModalScript::Push(ModalKind::Dialog, Answer(IDOK, [](CWnd* d) {
        auto* combo = dynamic_cast<CComboBox*>(d->GetDlgItem(IDC_SCENE_SIZE_PRESET));
        combo->SetCurSel(combo->FindStringExact(-1, "320 x 240 Pixels"));
        d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SCENE_SIZE_PRESET, CBN_SELCHANGE), 0);
    }));
    Command(ID_FILE_NEW);
    int w = 0, h = 0;
    scene.GetCanvasSize(w, h);
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 240);
    EXPECT_FALSE(GetComandManager().CanUndo());
}

// The record is edited in place; Cancel keeps what was read; ranges hold; the render-device
// box tells its message; OK through the command rebuilds the (empty) selection's mask.
TEST_F(SetupDialogsTest, SystemSetupEditsTheRecordInPlace)
{
    Start();
    CSystemSet& set = GetScene().GetSystemSet();
    set.independentRenderDevice = 0;
    CModalScript::Push(ModalKind::Dialog, Answer(IDCANCEL, [](CWnd* d) {
        SetField(d, IDC_UNDO_STEPS, 10);
        SetField(d, IDC_PALETTE_COUNT, 300);
        SetField(d, IDC_FEATHER_WIDTH, 40);
        d->CheckDlgButton(IDC_RENDER_DEVICE, BST_CHECKED);
        Click(d, IDC_RENDER_DEVICE);
    }));
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    Command(ID_SYSTEM_SETUP);
    EXPECT_EQ(set.undoSteps, 10);
    EXPECT_EQ(set.defaultColorCount, 256);
    EXPECT_EQ(set.featherWidth, 32);
    EXPECT_EQ(set.independentRenderDevice, 1);
    EXPECT_EQ(set.ToBytes()[40], 1);
    EXPECT_EQ(BoxesSaying("Create independent render device will support the size of output image over the size of canvas window!"), 1);

    // The hidden play-loop box reaches the record at OK only.
    set.playLoop = 1;
    CModalScript::Push(ModalKind::Dialog, Answer(IDOK, [&](CWnd* d) {
        d->CheckDlgButton(IDC_PLAY_LOOP, BST_UNCHECKED);
        SetField(d, IDC_DEFAULT_FRAME_DELAY, 7);
        EXPECT_EQ(set.playLoop, 1);
    }));
    ASSERT_TRUE(GetScene().GetSelectionArea().IsEmpty());
    Command(ID_SYSTEM_SETUP);
    EXPECT_EQ(set.playLoop, 0);
    EXPECT_EQ(set.defaultFrameDelay, 7);
    EXPECT_TRUE(GetScene().GetSelectionArea().IsEmpty());
}

// "+" refuses a folder already listed, "-" without a selection still writes the list, and the
// list comes back from "IAMGE_PATH".
TEST_F(SetupDialogsTest, SystemSetupPictureFolders)
{
    Start();
    const std::string pictures = folder.File("pictures");
    fs::create_directories(pictures);
    ModalAnswer picked;
    picked.result = IDOK;
    picked.files = {pictures};
    CModalScript::Push(ModalKind::FolderDialog, picked);
    CModalScript::Push(ModalKind::FolderDialog, picked);
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    CModalScript::Push(ModalKind::Dialog, Answer(IDCANCEL, [](CWnd* d) {
        Click(d, IDC_ADD_FOLDER);
        Click(d, IDC_ADD_FOLDER);
        EXPECT_EQ(dynamic_cast<CListBox*>(d->GetDlgItem(IDC_IMAGE_FOLDERS))->GetCount(), 1);
    }));
    Command(ID_SYSTEM_SETUP);
    EXPECT_EQ(BoxesSaying("Repeat path!"), 1);
    EXPECT_EQ(LoadImageSearchList(), std::vector<std::string>({pictures}));

    // "-" with nothing selected writes the same list again.
    const std::string record = GetDataFilePath("IAMGE_PATH");
    fs::remove(record);
    CModalScript::Push(ModalKind::Dialog, Answer(IDCANCEL, [](CWnd* d) {
        EXPECT_EQ(dynamic_cast<CListBox*>(d->GetDlgItem(IDC_IMAGE_FOLDERS))->GetCount(), 0);
        Click(d, IDC_REMOVE_FOLDER);
    }));
    Command(ID_SYSTEM_SETUP);
    EXPECT_TRUE(fs::exists(record));
    EXPECT_TRUE(LoadImageSearchList().empty());
}

// Project files in any letter case are listed, nothing else; a missing folder lists nothing.
TEST(SampleList, ListsProjectFilesOnly)
{
    CTestFolder folder;
    const std::string samples = folder.File("Sample");
    fs::create_directories(samples + "/folder.anb");
    for (const char* name : {"Demo.ANB", "demo.anb.bak", "b.anb", "anb", "c.Anb.txt"}) std::ofstream(samples + "/" + name) << "x";
    EXPECT_EQ(ListSampleFiles(samples), std::vector<std::string>({"Demo.ANB", "b.anb"}));
    EXPECT_TRUE(ListSampleFiles(folder.File("missing")).empty());
    EXPECT_EQ(SampleFolder(), folder.Path() + "/Sample");
    // The flag: missing or of the wrong length reads as 0.
    EXPECT_EQ(LoadShowNextTimeFlag(), 0);
    SaveDataFile(kShowNextTimeRecord, "abc", 3);
    EXPECT_EQ(LoadShowNextTimeFlag(), 0);
    SaveShowNextTimeFlag(1);
    EXPECT_EQ(LoadShowNextTimeFlag(), 1);
}

// Exit with the box ticked stores nothing; Load with it ticked stores it, and the next start
// shows Project Setup; the menu command shows the list all the same.
TEST_F(SetupDialogsTest, LoadSampleFlagAndTheNextStart)
{
    std::vector<UINT> shown;
    auto tick = [&](int button) {
        return Answer(button, [&](CWnd* d) {
            shown.push_back(dynamic_cast<CDialog*>(d)->GetTemplateId());
            d->CheckDlgButton(IDC_DONT_SHOW_AGAIN, BST_CHECKED);
        });
    };
    Start(tick(IDCANCEL));
    EXPECT_EQ(shown, std::vector<UINT>({IDD_LOAD_SAMPLE}));
    EXPECT_FALSE(fs::exists(GetDataFilePath(kShowNextTimeRecord)));
    CModalScript::Push(ModalKind::Dialog, tick(IDOK));
    Command(ID_LOAD_SAMPLE);
    EXPECT_EQ(LoadShowNextTimeFlag(), 1);
    StopProgram(app);

    shown.clear();
    Start(tick(IDCANCEL));
    EXPECT_EQ(shown, std::vector<UINT>({IDD_PROJECT_SETUP}));
    CModalScript::Push(ModalKind::Dialog, IDCANCEL);
    Command(ID_LOAD_SAMPLE);
    ASSERT_FALSE(DialogsShown().empty());
    EXPECT_EQ(DialogsShown().back().flags, IDD_LOAD_SAMPLE);
}

// A user who turned the list off sizes the new project at start: the blank painter the project
// starts with takes the size chosen there, not the last project's, and nothing is left to undo.
// Cancel keeps the start project as it was made.
TEST_F(SetupDialogsTest, ProjectSetupAtStartSizesTheStartingPainter)
{
    struct Case {
        int result;
        int width, height;
    } cases[] = {{IDCANCEL, 256, 256}, {IDOK, 320, 240}};
    for (const Case& c : cases) {
        SaveShowNextTimeFlag(1);
        Start(Answer(c.result, [](CWnd* d) {
            auto* combo = dynamic_cast<CComboBox*>(d->GetDlgItem(IDC_SCENE_SIZE_PRESET));
            ASSERT_NE(combo, nullptr);
            combo->SetCurSel(combo->FindStringExact(-1, "320 x 240 Pixels"));
            d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SCENE_SIZE_PRESET, CBN_SELCHANGE), 0);
        }));
        CScene& scene = GetScene();
        int w = 0, h = 0;
        scene.GetCanvasSize(w, h);
        EXPECT_EQ(std::make_pair(w, h), std::make_pair(c.width, c.height)) << c.result;
        int painters = 0;
        for (int i = 0; i < scene.GetObjectCount(); ++i)
            if (auto* painter = dynamic_cast<CPainter*>(scene.GetObjectAt(i))) {
                ++painters;
                const RECT r = painter->GetImageRect();
                EXPECT_EQ(std::make_pair(r.right - r.left, r.bottom - r.top), std::make_pair(c.width, c.height)) << c.result;
            }
        EXPECT_EQ(painters, 1) << c.result;
        // The project made again keeps nothing to undo.
        if (c.result == IDOK) EXPECT_EQ(GetComandManager().CanUndo(), 0);
        EXPECT_EQ(scene.GetModifiedFlag(), 0) << c.result;
        StopProgram(app);
    }
}

// A double click plays the sample and the dialog stays; Stop stops; Play is offered exactly
// while a sample is chosen; an empty folder lists nothing and Play does nothing.
TEST_F(SetupDialogsTest, LoadSamplePlaysAndStops)
{
    Start();
    fs::create_directories(SampleFolder());
    fs::copy_file(std::string(VEXALOOM_SOURCE_DIR) + "/resources/Sample/Bouncing Ball.anb", SampleFolder() + "/Ball.anb");
    auto* bar = dynamic_cast<CFrameBar*>(app->GetFrameBar());
    ASSERT_NE(bar, nullptr);
    // Playback loops until stopped and runs inside the Play handler, as for a user: the Stop
    // click waits in the queue and reaches the dialog while the sample plays.
    GetScene().GetSystemSet().playLoop = 1;
    // Clicks Stop once the sample plays (asking again through the queue until then).
    struct StopClicker : CWnd {
        CFrameBar* bar = nullptr;
        CWnd* dialog = nullptr;
        DWORD until = GetTickCount() + 20000;
        bool gaveUp = false;
        BOOL OnCommand(WPARAM, LPARAM) override
        {
            if (!bar->IsPlaying() && GetTickCount() < until) {
                PostMessage(WM_COMMAND, 1, 0);
                return TRUE;
            }
            // No playback to stop: a later one must end by itself.
            if (!bar->IsPlaying()) {
                gaveUp = true;
                GetScene().GetSystemSet().playLoop = 0;
            }
            dialog->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SAMPLE_STOP, BN_CLICKED), 0);
            return TRUE;
        }
    } stopper;
    stopper.bar = bar;
    ASSERT_TRUE(stopper.CreateEx(0, "AfxWnd", "", WS_OVERLAPPED, 0, 0, 1, 1, nullptr, 0));
    bool stayed = false;
    CModalScript::Push(ModalKind::Dialog, Answer(IDCANCEL, [&](CWnd* d) {
        auto* list = dynamic_cast<CListBox*>(d->GetDlgItem(IDC_SAMPLE_LIST));
        ASSERT_EQ(list->GetCount(), 1);
        EXPECT_EQ(list->GetCurSel(), 0);
        // Play is offered exactly while a sample is chosen.
        EXPECT_TRUE(d->GetDlgItem(IDC_SAMPLE_PLAY)->IsWindowEnabled());
        list->SetCurSel(-1);
        d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SAMPLE_LIST, LBN_SELCHANGE), 0);
        EXPECT_FALSE(d->GetDlgItem(IDC_SAMPLE_PLAY)->IsWindowEnabled());
        list->SetCurSel(0);
        d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SAMPLE_LIST, LBN_SELCHANGE), 0);
        EXPECT_TRUE(d->GetDlgItem(IDC_SAMPLE_PLAY)->IsWindowEnabled());
        stopper.dialog = d;
        stopper.PostMessage(WM_COMMAND, 1, 0);
        d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SAMPLE_LIST, LBN_DBLCLK), 0);
        stayed = d->GetSafeHwnd() != nullptr;
    }));
    Command(ID_LOAD_SAMPLE);
    // The endless playback ended: Stop stopped it. The dialog stayed until its Exit.
    EXPECT_TRUE(stayed);
    EXPECT_FALSE(stopper.gaveUp) << "the sample never played";
    EXPECT_FALSE(bar->IsPlaying());
    stopper.DestroyWindow();
    EXPECT_NE(GetSkarvelDoc()->GetPathName().find("Ball.anb"), std::string::npos);

    fs::remove_all(SampleFolder());
    const std::string path = GetSkarvelDoc()->GetPathName();
    CModalScript::Push(ModalKind::Dialog, Answer(IDOK, [&](CWnd* d) {
        EXPECT_EQ(dynamic_cast<CListBox*>(d->GetDlgItem(IDC_SAMPLE_LIST))->GetCount(), 0);
        EXPECT_FALSE(d->GetDlgItem(IDC_SAMPLE_PLAY)->IsWindowEnabled());
        Click(d, IDC_SAMPLE_PLAY);
    }));
    Command(ID_LOAD_SAMPLE);
    EXPECT_EQ(GetSkarvelDoc()->GetPathName(), path);
}

// Every shipped sample opens without a message and has more than one frame.
TEST_F(SetupDialogsTest, ShippedSamplesOpen)
{
    Start();
    const auto names = ListSampleFiles(std::string(VEXALOOM_SOURCE_DIR) + "/resources/Sample");
    EXPECT_GE(names.size(), 3u);
    for (const std::string& name : names) {
        const std::string path = std::string(VEXALOOM_SOURCE_DIR) + "/resources/Sample/" + name;
        ASSERT_NE(app->OpenDocumentFile(path.c_str()), nullptr) << name;
        EXPECT_GT(GetScene().GetFrameList()->GetCount(), 1) << name;
        EXPECT_GT(GetScene().GetObjectCount(), 0) << name;
    }
    EXPECT_EQ(CModalScript::Records(ModalKind::MessageBox).size(), 1u);  // only the display warning
}
