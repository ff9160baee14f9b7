// The application's menu commands in the running main window (offscreen): the command table and
// its update rules, the Edit, Tool, Frame and selection-area commands with their undo, and the
// GIF and image exports judged by giflib and ImageMagick, and the main road: shapes drawn with
// the tools on three frames, delays and a loop count set, the GIF exported through the menu (once
// more on a real X server for a screenshot).

#include "model/tests/SquarePath.h"
#include "geometry/AffineMatrix.h"
#include "geometry/ArgbImage.h"
#include "geometry/BezierPath.h"
#include "panels/ExePackageDlg.h"
#include "gif/ModemPreviewDlg.h"
#include "gif/GifOptimizeDlg.h"
#include "gif/GifSaveFileDlg.h"
#include "gif/SwfExport.h"
#include "media/RecordSettings.h"
#include "platform/ComboBox.h"
#include "panels/GlobalInfoDlg.h"
#include "gif/tests/GifTestUtil.h"
#include "model/Comandmanger.h"
#include "platform/Bitmap.h"
#include "platform/Clipboard.h"
#include "model/Curver.h"
#include "model/CurrentDecoration.h"
#include "model/Decoration.h"
#include "model/DecorationSet.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/GraphObj.h"
#include "model/ObjectClipboard.h"
#include "model/Scene.h"
#include "tools/GraphHandles.h"
#include "panels/TweenDlg.h"
#include "model/TweenMarks.h"
#include "paint/Painter.h"
#include "paint/SelectionArea.h"
#include "platform/AtomicFile.h"
#include "platform/CmdUI.h"
#include "platform/DataFile.h"
#include "platform/Messages.h"
#include "platform/FileDialog.h"
#include "platform/Dialog.h"
#include "platform/Folders.h"
#include "platform/ModalScript.h"
#include "platform/Shell.h"
#include "platform/StartProgram.h"
#include "platform/TestFolder.h"
#include "platform/tests/ChildProcess.h"
#include "platform/WndImpl.h"
#include "panels/BmpBtn.h"
#include "panels/EditCtrl.h"
#include "panels/AudioDlg.h"
#include "panels/AttributePanel.h"
#include "panels/FrameBar.h"
#include "panels/FrameStrip.h"
#include "panels/AddFramesDlg.h"
#include "shell/tests/AppKeys.h"
#include "shell/tests/EmptyProject.h"
#include "shell/tests/ProgramRun.h"
#include "shell/AppCommands.h"
#include "shell/MainFrm.h"
#include "panels/PaneSplitterWnd.h"
#include "shell/SceneWnd.h"
#include "shell/SplashWnd.h"
#include "model/TextObject.h"
#include "shell/ShellServices.h"
#include "shell/SkarvelDoc.h"
#include "geometry/StatusProgress.h"
#include "geometry/StatusText.h"
#include "shell/VexaloomApp.h"
#include "geometry/ViewTransform.h"
#include "tools/RememberedFolders.h"
#include "tools/Tool.h"
#include "tools/PainterTool.h"
#include "tools/ToolManager.h"
#include "tools/ToolPaletteDlg.h"
#include "tools/ToolWindows.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace giftest;

namespace {

// A square that draws itself in one solid colour, so that its pixels can be found in a frame.
class CBlock : public CCurver {
public:
    CBlock(float x, float y, float half, DWORD colour) : CCurver(Square(half)), m_colour(colour)
    {
        TransformField().position = CFPoint(x, y);
    }
    void BuildImage() override
    {
        CCurver::BuildImage();
        if (CArgbImage* image = GetImage())
            for (int i = 0; i < image->Width() * image->Height(); ++i) image->pixels[i] = m_colour;
    }

private:
    static CBezierPath Square(float half) { return SquarePath(half); }
    DWORD m_colour;
};

struct AppCommandsTest : ::testing::Test {
    CTestFolder folder;
    std::unique_ptr<CVexaloomApp> app;
    CMainFrame* frame = nullptr;
    CFrameBar* bar = nullptr;

    void SetUp() override { ResetProgramState(); }
    // The program as start-up leaves it. Most commands are tried on objects a test adds itself,
    // so the start-up painter goes first unless the test keeps the project as a user finds it.
    void Start(bool keepStartingProject = false)
    {
        ASSERT_TRUE(StartProgram(app));
        frame = app->GetMainFrame();
        ASSERT_NE(frame, nullptr);
        bar = dynamic_cast<CFrameBar*>(app->GetFrameBar());
        ASSERT_NE(bar, nullptr);
        PumpUntil([] { return false; }, 30);
        CModalScript::Reset();
        if (!keepStartingProject) EmptyTheStartingProject();
    }
    void TearDown() override
    {
        StopProgram(app);
        CGifOptimizeDlg::SetTestHook(nullptr);
    }
    bool Enabled(UINT id)
    {
        CTestCmdUI ui;
        ui.m_nID = id;
        frame->OnCmdMsg(id, static_cast<int>(CN_UPDATE_COMMAND_UI), &ui, nullptr);
        return ui.m_bEnabled;
    }
    bool Routed(UINT id)
    {
        int dummy = 0;
        return frame->OnCmdMsg(id, static_cast<int>(CN_COMMAND), nullptr, &dummy);
    }
    void Command(UINT id)
    {
        frame->SendMessage(WM_COMMAND, id, 0);
        PumpWaitingMessages();
    }
    // What the input posted, through the message loop's translation (accelerators, dialog keys)
    // as the program's own loop does it.
    void Deliver()
    {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!app->PreTranslateMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
        PumpWaitingMessages();
    }
    // A key with Ctrl held, as Qt delivers it, through the message loop's translation.
    // The canvas has the focus, as after drawing.
    void PressCtrl(int qtKey) { PressCtrlIn(*app, *frame, *app->GetCanvas(), qtKey); }
    CScene& Scene() { return GetScene(); }
    CFrameList& Frames() { return *GetScene().GetFrameList(); }
    CGraphObj* AddBlock(float x, float y, float half, int start = 0, int end = 1, bool select = true,
                        DWORD colour = 0xFFE03010u)
    {
        auto block = std::make_unique<CBlock>(x, y, half, colour);
        block->SetFrameRange(start, end);
        block->SetFrame(start, 1);
        CGraphObj* raw = block.get();
        Scene().AddObject(std::move(block));
        if (select) raw->SetSelected(1);
        return raw;
    }
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> texts;
        for (const ModalRecord& r : CModalScript::Records(ModalKind::MessageBox)) texts.push_back(r.text);
        return texts;
    }
    // Answers the next save or open dialog with a path.
    static void AnswerFile(const std::string& path, std::function<void(CWnd*)> act = {})
    {
        ModalAnswer a;
        a.result = IDOK;
        a.files = {path};
        a.act = std::move(act);
        CModalScript::Push(ModalKind::FileDialog, a);
    }
    static void AnswerDialog(int result, std::function<void(CWnd*)> act = {})
    {
        ModalAnswer a;
        a.result = result;
        a.act = std::move(act);
        CModalScript::Push(ModalKind::Dialog, a);
    }
};

RECT Bounds(CGraphObj* o) { return GetObjectSceneBounds(o); }

}  // namespace

// ---- the command table ---------------------------------------------------------------------------

TEST_F(AppCommandsTest, EveryCommandReachesItsHandlerAndItsUpdateRuleHolds)
{
    Start(true);
    // Start-up leaves one empty painter as large as the canvas on the first frame, selected, so
    // that the object commands and Undo are awake, and the project unmodified.
    {
        ASSERT_EQ(Scene().GetObjectCount(), 1);
        auto* painter = dynamic_cast<CPainter*>(Scene().GetObjectAt(0));
        ASSERT_NE(painter, nullptr);
        int w = 0, h = 0;
        Scene().GetCanvasSize(w, h);
        ASSERT_NE(painter->GetImage(), nullptr);
        EXPECT_EQ(painter->GetImage()->Width(), w);
        EXPECT_EQ(painter->GetImage()->Height(), h);
        EXPECT_EQ(painter->GetStartFrame(), 0);
        EXPECT_EQ(painter->GetEndFrame(), 1);
        EXPECT_EQ(painter->GetImage()->pixels[0], 0u);
        EXPECT_TRUE(painter->IsSelected());
        EXPECT_EQ(Scene().GetCurrentObject(), painter);
        for (UINT id : {ID_EDIT_COPY, ID_EDIT_DELETE, ID_TRIM_PAINTER, ID_EDIT_UNDO}) EXPECT_TRUE(Enabled(id)) << id;
        EXPECT_FALSE(GetSkarvelDoc()->IsModified());
    }
    EmptyTheStartingProject();
    const UINT all[] = {ID_NEW_FROM_CLIPBOARD, ID_PROJECT_SETUP, ID_LOAD_SAMPLE, ID_BUTTON_WIZARD, ID_BATCH_OPTIMIZE_GIF,
                        ID_IMPORT_GIF, ID_LOAD_MOVIE, ID_INSERT_MOVIE, ID_LOAD_IMAGE_FILE, ID_INSERT_IMAGE_FILE,
                        ID_EXPORT_GIF, ID_EXPORT_SWF, ID_EXPORT_QUICKTIME, ID_EXPORT_FLC, kExportPackageCommand,
                        ID_EXPORT_VIDEO_OR_FRAMES, ID_EXPORT_CURRENT_FRAME, ID_FILE_PRINT_APP, ID_FILE_PRINT_PREVIEW_APP,
                        ID_SYSTEM_SETUP, ID_EDIT_REDO, ID_EDIT_UNDO, ID_EDIT_CUT, ID_CUT_GRAPHIC_OBJECTS, ID_EDIT_COPY,
                        ID_COPY_GRAPHIC_OBJECTS, ID_COPY_AS_BITMAP, ID_TRIM_PAINTER, ID_EDIT_PASTE, ID_SELECT_ALL,
                        ID_REMOVE_SELECTS, ID_EDIT_DELETE, ID_DELETE_SELECTED_TOOLBAR, ID_DELETE_GRAPHIC_OBJECT,
                        ID_CONVERT_TO_FIGURE_TEXT, ID_EDIT_GLOBAL_INFO, ID_OBJECT_SIZE_TO_CANVAS,
                        ID_CANVAS_SIZE_TO_OBJECT, ID_CREATE_TWEEN_OBJECTS, ID_REMOVE_TWEEN_MARKS, ID_NEW_EMPTY_PAINTER,
                        ID_CONVERT_TO_PAINTER, ID_REVERSE_SELECTION_AREA, ID_CANCEL_SELECTION_AREA,
                        ID_RESTORE_SELECTION_AREA, ID_SAVE_SELECTION_AREA, ID_LOAD_SELECTION_AREA, ID_GROUP, ID_UNGROUP,
                        ID_ALIGN_LEFT, ID_ALIGN_RIGHT, ID_ALIGN_TOP, ID_ALIGN_BOTTOM, ID_ALIGN_CENTER, ID_BRING_TO_FRONT,
                        ID_SEND_TO_BACK, ID_ALIGN_OBJECT_TIMES, ID_NEW_BLANK_FRAME, ID_NEW_FRAME_FROM_IMAGE,
                        ID_ADD_MULTIPLE_BLANK_FRAMES, ID_SELECT_ALL_FRAMES, ID_REVERSE_FRAMES, ID_DUPLICATE_FRAMES,
                        ID_REMOVE_FRAMES, ID_ALL_FRAMES_TRANSPARENT, ID_ALL_FRAMES_OPAQUE, ID_SAME_DISPOSAL_METHOD,
                        ID_CAPTURE_DESKTOP, ID_CAPTURE_WINDOW, ID_CAPTURE_REGION, ID_GRAB_VIDEO_FRAMES,
                        ID_VOLUME_CONTROL, ID_SOUND_SETTINGS, ID_CANVAS_ACTUAL_SIZE, ID_CANVAS_FULL_WINDOW, ID_HELP_FILE,
                        ID_RECORD_KEY_FRAMES, ID_RECORD_SCREEN};
    for (UINT id : all) EXPECT_TRUE(Routed(id)) << id;

    // Nothing selected.
    for (UINT id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_DELETE, ID_GROUP, ID_ALIGN_LEFT, ID_ALIGN_RIGHT, ID_ALIGN_TOP,
                    ID_ALIGN_BOTTOM, ID_ALIGN_CENTER, ID_BRING_TO_FRONT, ID_SEND_TO_BACK, ID_CUT_GRAPHIC_OBJECTS,
                    ID_COPY_GRAPHIC_OBJECTS, ID_DELETE_GRAPHIC_OBJECT, ID_OBJECT_SIZE_TO_CANVAS, ID_EDIT_UNDO, ID_EDIT_REDO,
                    ID_RESTORE_SELECTION_AREA, ID_SAVE_SELECTION_AREA, ID_CONVERT_TO_FIGURE_TEXT})
        EXPECT_FALSE(Enabled(id)) << id;
    // Always enabled.
    for (UINT id : {ID_PROJECT_SETUP, ID_BUTTON_WIZARD, ID_LOAD_SAMPLE, ID_SYSTEM_SETUP, ID_FILE_PRINT_PREVIEW_APP, ID_HELP_FILE, ID_EXPORT_GIF, ID_EXPORT_SWF, ID_EXPORT_QUICKTIME, ID_EXPORT_FLC, ID_EXPORT_VIDEO_OR_FRAMES, ID_EXPORT_CURRENT_FRAME, ID_BATCH_OPTIMIZE_GIF, ID_EDIT_GLOBAL_INFO, ID_LOAD_SELECTION_AREA, ID_ALIGN_OBJECT_TIMES,
                    ID_SELECT_ALL_FRAMES, ID_REVERSE_FRAMES, ID_ALL_FRAMES_TRANSPARENT, ID_ALL_FRAMES_OPAQUE,
                    ID_SAME_DISPOSAL_METHOD, ID_CANVAS_ACTUAL_SIZE, ID_CANVAS_FULL_WINDOW, ID_NEW_BLANK_FRAME,
                    ID_NEW_EMPTY_PAINTER})
        EXPECT_TRUE(Enabled(id)) << id;

    // One selected object: the object commands wake up; Group needs two.
    AddBlock(20, 20, 5);
    for (UINT id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_DELETE, ID_ALIGN_LEFT, ID_ALIGN_CENTER, ID_BRING_TO_FRONT,
                    ID_SEND_TO_BACK, ID_OBJECT_SIZE_TO_CANVAS, ID_CANVAS_SIZE_TO_OBJECT, ID_SELECT_ALL, ID_CONVERT_TO_PAINTER})
        EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_FALSE(Enabled(ID_GROUP));
    EXPECT_FALSE(Enabled(ID_UNGROUP));
    EXPECT_FALSE(Enabled(ID_TRIM_PAINTER));
}

TEST_F(AppCommandsTest, HelpFileOpensTheShippedPageThroughTheDesktopOrNamesTheMissingFile)
{
    Start();
    std::vector<std::string> opened;
    SetShellOpenHandler([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    const std::string page = GetModuleFolder() + "/Help/index.html";
    const bool shipped = std::filesystem::exists(page);
    if (!shipped) {
        std::filesystem::create_directories(GetModuleFolder() + "/Help");
        std::ofstream(page) << "<html></html>";
    }
    frame->OnCmdMsg(ID_HELP_FILE, static_cast<int>(CN_COMMAND), nullptr, nullptr);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "file://" + page);
    EXPECT_TRUE(CModalScript::Records(ModalKind::MessageBox).empty());
    if (shipped) {
        SetShellOpenHandler({});
        return; // the shipped page is not ours to remove
    }
    std::filesystem::remove(page);
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    frame->OnCmdMsg(ID_HELP_FILE, static_cast<int>(CN_COMMAND), nullptr, nullptr);
    SetShellOpenHandler({});
    EXPECT_EQ(opened.size(), 1u);
    const auto boxes = CModalScript::Records(ModalKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(page), std::string::npos) << boxes[0].text;
}

// The About box and the splash picture name the same version.
TEST_F(AppCommandsTest, AboutNamesTheVersionTheSplashShows)
{
    Start();
    std::string about;
    ModalAnswer answer;
    answer.result = IDOK;
    answer.act = [&](CWnd* dialog) { about = dialog->GetDlgItemText(IDC_ABOUT_VERSION); };
    CModalScript::Push(ModalKind::Dialog, answer);
    frame->OnCmdMsg(ID_HELP_ABOUT, static_cast<int>(CN_COMMAND), nullptr, nullptr);
    ShowSplash(nullptr);
    CSplashWnd* splash = CSplashWnd::GetSplash();
    ASSERT_NE(splash, nullptr);
    const std::string shown = splash->GetDlgItemText(IDC_SPLASH_VERSION);
    splash->DestroyWindow();
    EXPECT_EQ(shown, "Ver 10.03");
    EXPECT_EQ(about, "Vexaloom Version 10.03");
}

// A desktop whose opener finds no browser (xdg-open ends with "no tool found") gets a box that
// says where the help file is, once the opener has told.
TEST_F(AppCommandsTest, HelpFileWithoutABrowserSaysWhereThePageIs)
{
    Start();
    // A folder of its own for the opener, made before the page is looked for: a test folder
    // becomes the program's folder.
    const std::string bin = std::filesystem::temp_directory_path().string() + "/vexaloom-opener-" + std::to_string(::getpid());
    std::filesystem::create_directories(bin);
    const std::string page = GetModuleFolder() + "/Help/index.html";
    const bool shipped = std::filesystem::exists(page);
    if (!shipped) {
        std::filesystem::create_directories(GetModuleFolder() + "/Help");
        std::ofstream(page) << "<html></html>";
    }
    const std::string opener = bin + "/xdg-open";
    // It notes what it was asked to open, then reports that no tool for it was found.
    std::ofstream(opener) << "#!/bin/sh\necho \"$1\" > \"$0.asked\"\nexit 3\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    setenv("PATH", (bin + ":/usr/bin:/bin").c_str(), 1);
    SetShellOpenHandler({});
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    frame->OnCmdMsg(ID_HELP_FILE, static_cast<int>(CN_COMMAND), nullptr, nullptr);
    const bool told = PumpUntil([] { return !CModalScript::Records(ModalKind::MessageBox).empty(); }, 20000);
    setenv("PATH", savedPath.c_str(), 1);
    std::string asked;
    std::getline(std::ifstream(opener + ".asked"), asked);
    std::filesystem::remove_all(bin);
    EXPECT_EQ(asked, "file://" + page) << "the desktop's opener was not asked";
    if (!shipped) std::filesystem::remove(page);
    ASSERT_TRUE(told) << "nothing was said";
    const auto boxes = CModalScript::Records(ModalKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(page), std::string::npos) << boxes[0].text;
}

TEST_F(AppCommandsTest, TheSoundItemsStartTheFirstMixerOnPathWithItsArgumentsOrAreGrey)
{
    Start();
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    std::vector<std::pair<std::string, std::vector<std::string>>> started;
    SetStartProgramHandler([&](const std::string& path, const std::vector<std::string>& arguments) {
        started.emplace_back(path, arguments);
        return true;
    });
    const std::string tools = folder.File("sound tools;x");
    std::filesystem::create_directories(tools);
    auto install = [&](const char* name) {
        std::ofstream(tools + "/" + name) << "#!/bin/sh\n";
        std::filesystem::permissions(tools + "/" + name, std::filesystem::perms::owner_all);
    };
    struct Case {
        const char* name;
        std::vector<const char*> installed;
        std::string program; // empty: both items grey
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"none on PATH", {}, "", {}},
        {"the control centre wants its page", {"gnome-control-center"}, "gnome-control-center", {"sound"}},
        {"pavucontrol comes first", {"gnome-control-center", "pavucontrol"}, "pavucontrol", {}},
    };
    ::setenv("PATH", tools.c_str(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : c.installed) install(name);
        started.clear();
        for (UINT id : {ID_VOLUME_CONTROL, ID_SOUND_SETTINGS}) {
            EXPECT_EQ(Enabled(id), !c.program.empty()) << id;
            frame->OnCmdMsg(id, static_cast<int>(CN_COMMAND), nullptr, nullptr);
        }
        if (c.program.empty()) {
            EXPECT_TRUE(started.empty());
            continue;
        }
        ASSERT_EQ(started.size(), 2u);
        for (const auto& [path, arguments] : started) {
            EXPECT_EQ(path, tools + "/" + c.program);
            EXPECT_EQ(arguments, c.arguments);
        }
    }
    SetStartProgramHandler({});
    if (oldPath) ::setenv("PATH", savedPath.c_str(), 1);
    else ::unsetenv("PATH");
}

TEST_F(AppCommandsTest, ConvertTextToFigureTextFromTheMenuAndTheCanvas)
{
    Start();
    AddBlock(20, 20, 5);
    EXPECT_FALSE(Enabled(ID_CONVERT_TO_FIGURE_TEXT));
    Scene().SelectNone();
    auto owned = std::make_unique<CTextObject>();
    CTextStyle style;
    style.text = "Hi";
    owned->BuildModel(style);
    owned->SetFrame(0, 1);
    CGraphObj* text = owned.get();
    Scene().AddObject(std::move(owned));
    text->SetSelected(1);
    ASSERT_EQ(Scene().GetCurrentObject(), text);
    EXPECT_TRUE(Enabled(ID_CONVERT_TO_FIGURE_TEXT));

    Command(ID_CONVERT_TO_FIGURE_TEXT);
    ASSERT_NE(Scene().GetCurrentObject(), nullptr);
    EXPECT_EQ(Scene().GetCurrentObject()->GetTypeName(), "Figure Text");
    EXPECT_EQ(Scene().IndexOfObject(Scene().GetCurrentObject()), 1);
    EXPECT_FALSE(Enabled(ID_CONVERT_TO_FIGURE_TEXT));
    Command(ID_EDIT_UNDO);
    ASSERT_NE(Scene().GetCurrentObject(), nullptr);
    EXPECT_EQ(Scene().GetObjectAt(1)->GetTypeName(), "Text");

    // The canvas's object menu reaches the same conversion.
    app->GetCanvas()->SendMessage(WM_COMMAND, ID_CONVERT_TO_FIGURE_TEXT, 0);
    PumpWaitingMessages();
    EXPECT_EQ(Scene().GetObjectAt(1)->GetTypeName(), "Figure Text");
    EXPECT_EQ(Scene().GetObjectCount(), 2);
}

TEST_F(AppCommandsTest, PreviewModeGreysTheFrameEditsAndTheirKeysDoNothing)
{
    CShellServices& s = GetShellServices();
    s.prepareFramesForPreview = [] { return true; };
    s.createPreviewWindow = [](CWnd* view) {
        auto* w = new CWnd;
        w->CreateEx(0, "AfxWnd", "", WS_CHILD, RECT{0, 0, 100, 100}, view, 1329);
        return w;
    };
    Start();
    for (UINT id : {ID_NEW_BLANK_FRAME, ID_NEW_FRAME_FROM_IMAGE, ID_ADD_MULTIPLE_BLANK_FRAMES, ID_DUPLICATE_FRAMES, ID_REMOVE_FRAMES})
        EXPECT_TRUE(Enabled(id)) << id;
    Command(ID_PREVIEW_MODE);
    ASSERT_EQ(app->GetEditorMode(), kPreviewMode);
    for (UINT id : {ID_NEW_BLANK_FRAME, ID_NEW_FRAME_FROM_IMAGE, ID_ADD_MULTIPLE_BLANK_FRAMES, ID_DUPLICATE_FRAMES, ID_REMOVE_FRAMES})
        EXPECT_FALSE(Enabled(id)) << id;
    for (UINT id : {ID_SELECT_ALL_FRAMES, ID_REVERSE_FRAMES}) EXPECT_TRUE(Enabled(id)) << id;
    // The keys come as the accelerator table sends them: the frames stay as they are.
    const int frames = Frames().GetCount();
    for (UINT id : {ID_NEW_BLANK_FRAME, ID_NEW_FRAME_FROM_IMAGE, ID_DUPLICATE_FRAMES, ID_REMOVE_FRAMES}) {
        frame->SendMessage(WM_COMMAND, MAKEWPARAM(id, 1), 0);
        PumpWaitingMessages();
    }
    EXPECT_EQ(Frames().GetCount(), frames);
    EXPECT_TRUE(CModalScript::Records(ModalKind::FileDialog).empty());
    Command(ID_EDIT_MODE);
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_NEW_BLANK_FRAME, 1), 0);
    PumpWaitingMessages();
    EXPECT_EQ(Frames().GetCount(), frames + 1);
    // Select All Frames and Reverse reach the thumbnail strip.
    Command(ID_SELECT_ALL_FRAMES);
    std::vector<int> selected;
    Frames().GetSelectedIndices(selected);
    EXPECT_EQ(selected.size(), static_cast<std::size_t>(frames + 1));
}

// Play/Stop (the Animation menu's item and F5) plays where the user sees it: in the canvas in
// Edit mode and in the preview window in Preview mode. Browser mode shows neither: there it is
// greyed, and F5, which comes whether or not the item is greyed, plays nothing.
TEST_F(AppCommandsTest, PlayStopPlaysInEditAndPreviewModeAndIsGreyedInBrowserMode)
{
    Start();
    const struct {
        UINT mode;
        int editorMode;
        bool plays;
    } cases[] = {{ID_EDIT_MODE, kEditMode, true}, {ID_PREVIEW_MODE, kPreviewMode, true}, {ID_BROWSER_MODE, kBrowserMode, false},
                 {ID_EDIT_MODE, kEditMode, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.editorMode);
        Command(c.mode);
        ASSERT_EQ(app->GetEditorMode(), c.editorMode);
        EXPECT_EQ(Enabled(ID_PLAY_STOP), c.plays);
        // The clip loops until stopped: once it is seen playing, Stop (Pause) ends it.
        bool played = false;
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* preview = dynamic_cast<CModemPreviewDlg*>(app->GetPreviewWindow());
            if (!played && (frame->IsPlaying() || (preview && preview->IsPlaying()))) {
                played = true;
                frame->PostMessage(WM_COMMAND, ID_FRAME_STOP, 0);
            }
        });
        watch.start();
        frame->PostMessage(WM_COMMAND, ID_PLAY_STOP, 0);
        PumpUntil([&] { return played; }, 2000);
        PumpUntil([] { return false; }, 50);
        watch.stop();
        EXPECT_EQ(played, c.plays);
        EXPECT_FALSE(frame->IsPlaying());
    }
}

TEST_F(AppCommandsTest, CtrlBOpensTheGlobalInformationDialog)
{
    Start();
    frame->SetFocus();
    AnswerDialog(IDCANCEL);
    PressCtrl(Qt::Key_B);
    const auto dialogs = CModalScript::Records(ModalKind::Dialog);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].flags, static_cast<UINT>(CGlobalInfoDlg::IDD));
}

// ---- Edit ----------------------------------------------------------------------------------------

TEST_F(AppCommandsTest, CopyInTheCanvasAndPasteBringsCopiesBack)
{
    Start();
    AddBlock(20, 20, 5);
    AddBlock(60, 20, 5);
    app->GetCanvas()->SetFocus();
    Command(ID_EDIT_COPY);
    EXPECT_TRUE(Enabled(ID_EDIT_PASTE));
    Command(ID_EDIT_PASTE);
    ASSERT_EQ(Scene().GetObjectCount(), 4);
    // Each copy is added alone selected: the last one stays selected.
    EXPECT_EQ(Scene().CountSelectedInFrame(), 1);
    EXPECT_TRUE(Scene().GetObjectAt(3)->IsSelected());
    EXPECT_EQ(Scene().GetObjectAt(2)->TransformField().position.x, Scene().GetObjectAt(0)->TransformField().position.x);
    EXPECT_EQ(Scene().GetObjectAt(3)->TransformField().position.x, Scene().GetObjectAt(1)->TransformField().position.x);
    // Undo takes the copies away again.
    Command(ID_EDIT_UNDO);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Scene().GetObjectCount(), 2);
}

TEST_F(AppCommandsTest, DeleteWithTheThumbnailStripFocusedDeletesNoObject)
{
    Start();
    AddBlock(20, 20, 5);
    bar->GetFrameStrip()->SetFocus();
    ASSERT_TRUE(CVexaloomApp::HasFocusIn(bar));
    Command(ID_EDIT_DELETE);
    EXPECT_EQ(Scene().GetObjectCount(), 1);
    app->GetCanvas()->SetFocus();
    Command(ID_EDIT_DELETE);
    EXPECT_EQ(Scene().GetObjectCount(), 0);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Scene().GetObjectCount(), 1);
}

TEST_F(AppCommandsTest, PainterSelectionDecidesCopyAsBitmapAndSelectAll)
{
    Start();
    AddBlock(100, 100, 5, 0, 1, false);
    auto painter = std::make_unique<CPainter>();
    painter->SetPixels(new DWORD[20 * 20](), 20, 20);
    CPainter* raw = painter.get();
    Scene().AddObject(std::move(painter));
    raw->SetSelected(1);
    ASSERT_EQ(Scene().GetCurrentObject(), raw);
    Scene().GetSelectionArea().Clear();
    EXPECT_FALSE(Enabled(ID_COPY_AS_BITMAP));
    EXPECT_TRUE(Enabled(ID_TRIM_PAINTER));
    Command(ID_SELECT_ALL);
    // The Painter's pixels are selected, not the other object.
    EXPECT_FALSE(Scene().GetObjectAt(0)->IsSelected());
    EXPECT_FALSE(Scene().GetSelectionArea().GetPolygons().empty());
}

// A painter's selected pixels copied with Ctrl+C and pasted with Ctrl+V: onto the painter as a
// floating layer that the selection-move tool then places; with another object current, as a
// new painter of the selected part.
TEST_F(AppCommandsTest, PainterSelectionCopiedAndPastedWithTheKeys)
{
    Start();
    Scene().DeleteAllObjects();
    GetComandManager().Clear();
    auto painter = std::make_unique<CPainter>();
    auto* pixels = new DWORD[60 * 40];
    std::fill(pixels, pixels + 60 * 40, 0xFF3366CCu);
    painter->SetPixels(pixels, 60, 40);
    CPainter* raw = painter.get();
    Scene().AddObject(std::move(painter));
    raw->SetSelected(1);
    Scene().GetSystemSet().featherWidth = 0;
    CSelectionArea& area = Scene().GetSelectionArea();
    CSelectionPolygonList square;
    square.push_back(std::make_unique<CFPointArray>());
    for (const CFPoint& p : {CFPoint(10, 10), CFPoint(30, 10), CFPoint(30, 25), CFPoint(10, 25)}) square.back()->Add(p);
    area.SetPolygons(square);
    area.BuildMask(0);
    ASSERT_FALSE(area.IsEmpty());
    CToolManager& tools = Scene().GetToolManager();
    ASSERT_NE(tools.GetCurrentTool(), nullptr);
    ASSERT_NE(tools.GetCurrentTool()->GetId(), 332);

    PressCtrl(Qt::Key_C);
    EXPECT_TRUE(Enabled(ID_EDIT_PASTE));
    PressCtrl(Qt::Key_V);
    ASSERT_EQ(Scene().GetObjectCount(), 1);
    ASSERT_NE(raw->GetLayerImage(), nullptr) << "the paste floats over the painter";
    EXPECT_EQ(raw->GetLayerImage()->Width(), 20);
    EXPECT_EQ(raw->GetLayerImage()->Height(), 15);
    ASSERT_NE(tools.GetCurrentTool(), nullptr);
    EXPECT_EQ(tools.GetCurrentTool()->GetId(), 332) << "the selection-move tool places it";

    // With a curve current instead, the same keys make a new painter of the selected part.
    raw->FreeLayers();
    raw->SetSelected(0);
    AddBlock(150, 100, 5);
    PressCtrl(Qt::Key_V);
    ASSERT_EQ(Scene().GetObjectCount(), 3);
    auto* pasted = dynamic_cast<CPainter*>(Scene().GetObjectAt(2));
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetImage()->Width(), 20);
    EXPECT_EQ(pasted->GetImage()->Height(), 15);
    EXPECT_TRUE(pasted->IsSelected());
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Scene().GetObjectCount(), 2);
}

TEST_F(AppCommandsTest, NewFromClipboardAsksAboutAModifiedProjectFirst)
{
    Start();
    AddBlock(20, 20, 5);
    app->GetCanvas()->SetFocus();
    Command(ID_EDIT_COPY);
    int w = 0, h = 0;
    GetClipboardContentSize(w, h);
    ASSERT_GT(w, 0);
    EXPECT_TRUE(Enabled(ID_NEW_FROM_CLIPBOARD));
    GetSkarvelDoc()->SetModifiedFlag(TRUE);
    Scene().SetModifiedFlag(TRUE);
    int canvasW = 0, canvasH = 0;
    Scene().GetCanvasSize(canvasW, canvasH);
    // Cancel in the save prompt changes nothing.
    CModalScript::Push(ModalKind::MessageBox, IDCANCEL);
    Command(ID_NEW_FROM_CLIPBOARD);
    EXPECT_EQ(CModalScript::Records(ModalKind::MessageBox).size(), 1u);
    int cw = 0, ch = 0;
    Scene().GetCanvasSize(cw, ch);
    EXPECT_EQ(cw, canvasW);
    EXPECT_EQ(Scene().GetObjectCount(), 1);
    // No: the project is replaced by the clipboard's content, at its size.
    CModalScript::Push(ModalKind::MessageBox, IDNO);
    Command(ID_NEW_FROM_CLIPBOARD);
    Scene().GetCanvasSize(cw, ch);
    EXPECT_EQ(cw, w);
    EXPECT_EQ(ch, h);
    EXPECT_EQ(Frames().GetCount(), 1);
    EXPECT_EQ(app->GetEditorMode(), kEditMode);
    EXPECT_EQ(Scene().GetObjectCount(), 1);
}

TEST_F(AppCommandsTest, NewFromClipboardWithABitmapStartsAProjectOfItsSize)
{
    Start();
    AddBlock(20, 20, 5);
    std::vector<DWORD> pixels(300 * 200, 0xFF336699u);
    CBitmap picture;
    ASSERT_TRUE(picture.CreateBitmap(300, 200, 1, 32, pixels.data()));
    ASSERT_TRUE(SetClipboardBitmap(picture));
    EXPECT_TRUE(Enabled(ID_NEW_FROM_CLIPBOARD));
    // The drawn block is not kept.
    CModalScript::Push(ModalKind::MessageBox, IDNO);
    Command(ID_NEW_FROM_CLIPBOARD);
    int cw = 0, ch = 0;
    Scene().GetCanvasSize(cw, ch);
    EXPECT_EQ(std::make_pair(cw, ch), std::make_pair(300, 200));
    const CProjectSet& set = Scene().GetProjectSet();
    EXPECT_EQ(std::make_pair(set.outputWidth, set.outputHeight), std::make_pair(300, 200));
    EXPECT_EQ(Frames().GetCount(), 1);
    ASSERT_EQ(Scene().GetObjectCount(), 1);
    auto* painter = dynamic_cast<CPainter*>(Scene().GetObjectAt(0));
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(painter->GetImage()->Width(), 300);
    EXPECT_EQ(painter->GetImage()->Height(), 200);
    // The new project starts with nothing to undo: its first step can't take the picture away.
    EXPECT_EQ(GetComandManager().GetUndoCount(), 0);
    EXPECT_EQ(GetComandManager().GetRedoCount(), 0);
    EXPECT_EQ(app->GetEditorMode(), kEditMode);
    // The pasted picture is in no file: leaving the project asks about it.
    EXPECT_TRUE(GetSkarvelDoc()->WouldAskToSave());
    // Cut away, it leaves the empty project the command started from: nothing to ask about; Undo
    // brings the picture, and the question, back.
    painter->SetSelected(1);
    Command(ID_EDIT_CUT);
    EXPECT_EQ(Scene().GetObjectCount(), 0);
    EXPECT_FALSE(GetSkarvelDoc()->WouldAskToSave());
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Scene().GetObjectCount(), 1);
    EXPECT_TRUE(GetSkarvelDoc()->WouldAskToSave());
}

// ---- Arrange -----------------------------------------------------------------------------------

TEST_F(AppCommandsTest, AlignMovesToTheCanvasOrToTheOtherObjectsAsOneUndoStep)
{
    Start();
    CGraphObj* a = AddBlock(40, 30, 5);
    Command(ID_ALIGN_LEFT);
    EXPECT_EQ(Bounds(a).left, 0);
    GetComandManager().Clear();
    CGraphObj* b = AddBlock(80, 60, 10);
    const RECT before = Bounds(b);
    Command(ID_ALIGN_LEFT);
    EXPECT_EQ(Bounds(a).left, 0);
    EXPECT_EQ(Bounds(b).left, 0);
    EXPECT_EQ(Bounds(b).top, before.top);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Bounds(b).left, before.left);
    EXPECT_FALSE(GetComandManager().CanUndo());
    // Centre: the truncated integer centres meet.
    Command(ID_ALIGN_CENTER);
    const RECT ra = Bounds(a), rb = Bounds(b);
    RECT all{std::min(ra.left, rb.left), std::min(ra.top, rb.top), std::max(ra.right, rb.right), std::max(ra.bottom, rb.bottom)};
    (void)all;
    EXPECT_EQ((ra.left + ra.right) / 2, (rb.left + rb.right) / 2);
    EXPECT_EQ((ra.top + ra.bottom) / 2, (rb.top + rb.bottom) / 2);
}

TEST_F(AppCommandsTest, CanvasAndObjectSizesFollowEachOtherWithUndo)
{
    Start();
    // A 2 x 2 painter: the canvas takes at least 4 x 4.
    auto painter = std::make_unique<CPainter>();
    painter->SetPixels(new DWORD[4]{0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu}, 2, 2);
    CPainter* tiny = painter.get();
    Scene().AddObject(std::move(painter));
    tiny->SetSelected(1);
    const RECT r = Bounds(tiny);
    ASSERT_EQ(r.right - r.left, 2);
    ASSERT_EQ(r.bottom - r.top, 2);
    int w0 = 0, h0 = 0;
    Scene().GetCanvasSize(w0, h0);
    Command(ID_CANVAS_SIZE_TO_OBJECT);
    int w = 0, h = 0;
    Scene().GetCanvasSize(w, h);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 4);
    Command(ID_EDIT_UNDO);
    Scene().GetCanvasSize(w, h);
    EXPECT_EQ(w, w0);
    EXPECT_EQ(h, h0);

    // An object scaled far past any canvas gives the largest canvas a project may have, not
    // one whose painters cannot be allocated.
    tiny->TransformField().scale = CFPoint(400000.0f, 3.0f);
    tiny->Invalidate(1);
    ASSERT_GT(Bounds(tiny).right - Bounds(tiny).left, CProjectSet::kMaxCanvasSide);
    Command(ID_CANVAS_SIZE_TO_OBJECT);
    Scene().GetCanvasSize(w, h);
    EXPECT_EQ(w, CProjectSet::kMaxCanvasSide);
    EXPECT_EQ(h, 6);
    tiny->TransformField().scale = CFPoint(1.0f, 1.0f);
    tiny->Invalidate(1);

    // The object's bounds become 6 wider and 6 taller than the canvas, one undo step.
    Scene().SetCanvasSize(100, 80);
    CGraphObj* o = AddBlock(30, 30, 10);
    tiny->SetSelected(0);
    const RECT old = Bounds(o);
    GetComandManager().Clear();
    Command(ID_OBJECT_SIZE_TO_CANVAS);
    const RECT fit = Bounds(o);
    EXPECT_NEAR(fit.right - fit.left, 106, 1);
    EXPECT_NEAR(fit.bottom - fit.top, 86, 1);
    Command(ID_EDIT_UNDO);
    // Undo puts the object back as it was recorded: a new object at the same place in the list.
    o = Scene().GetObjectAt(1);
    EXPECT_EQ(Bounds(o).right - Bounds(o).left, old.right - old.left);
    EXPECT_FALSE(GetComandManager().CanUndo());
    o->SetSelected(1);

    // An object without width keeps its x scale; its height still fits.
    o->TransformField().scale = CFPoint(0.0f, 1.0f);
    ASSERT_EQ(Bounds(o).right, Bounds(o).left);
    Command(ID_OBJECT_SIZE_TO_CANVAS);
    const CObjectTransform& t = o->TransformField();
    EXPECT_EQ(t.scale.x, 0.0f);
    EXPECT_TRUE(std::isfinite(t.scale.y));
    EXPECT_NEAR(Bounds(o).bottom - Bounds(o).top, 86, 1);
}

TEST_F(AppCommandsTest, ActualSizeAtFullSizeDoesNotRepaint)
{
    Start();
    GetViewTransform().SetZoom(1.0f);
    CRect dirty;
    app->GetCanvas()->ValidateRect(nullptr);
    Command(ID_CANVAS_ACTUAL_SIZE);
    EXPECT_FALSE(app->GetCanvas()->GetUpdateRect(&dirty, FALSE));
    GetViewTransform().SetZoom(2.0f);
    Command(ID_CANVAS_ACTUAL_SIZE);
    EXPECT_FLOAT_EQ(GetViewTransform().GetZoom(), 1.0f);
}

TEST_F(AppCommandsTest, CreateTweenObjectsFillsTheFramesBetweenAndOneUndoTakesThemAway)
{
    Start();
    Frames().SetFrameCount(4, 0, 0);
    Scene().SetFrameRange(0, 4);
    CGraphObj* a = AddBlock(10, 20, 5, 0, 1, false);
    CGraphObj* b = AddBlock(50, 20, 5, 3, 4, false);
    EXPECT_FALSE(Enabled(ID_CREATE_TWEEN_OBJECTS));
    EXPECT_FALSE(Enabled(ID_REMOVE_TWEEN_MARKS));
    SetTweenMark(a, 0);
    SetTweenMark(b, 1);
    ASSERT_TRUE(Enabled(ID_CREATE_TWEEN_OBJECTS));
    EXPECT_TRUE(Enabled(ID_REMOVE_TWEEN_MARKS));
    GetComandManager().Clear();
    // The tween dialog, answered with its count of 5 frames to insert.
    AnswerDialog(IDOK, [](CWnd* dialog) {
        if (auto* count = dynamic_cast<CEditCtrl*>(dialog->GetDlgItem(CTweenDlg::IDC_COUNT))) count->SetValue(5);
    });
    Command(ID_CREATE_TWEEN_OBJECTS);
    ASSERT_EQ(CModalScript::Records(ModalKind::Dialog).size(), 1u);
    EXPECT_EQ(CModalScript::Records(ModalKind::Dialog)[0].flags, static_cast<UINT>(CTweenDlg::IDD));
    EXPECT_EQ(Frames().GetCount(), 9);
    EXPECT_GT(Scene().GetObjectCount(), 2);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Frames().GetCount(), 4);
    EXPECT_EQ(Scene().GetObjectCount(), 2);
    // Remove Tag clears both marks.
    SetTweenMark(Scene().GetObjectAt(0), 0);
    SetTweenMark(Scene().GetObjectAt(1), 1);
    Command(ID_REMOVE_TWEEN_MARKS);
    EXPECT_EQ(GetTweenMark(0), nullptr);
    EXPECT_EQ(GetTweenMark(1), nullptr);
    EXPECT_FALSE(Enabled(ID_REMOVE_TWEEN_MARKS));
}

// ---- Frames ------------------------------------------------------------------------------------

TEST_F(AppCommandsTest, AddMultipleBlankFramesAsksForTheCount)
{
    Start();
    AnswerDialog(IDCANCEL);
    Command(ID_ADD_MULTIPLE_BLANK_FRAMES);
    EXPECT_EQ(Frames().GetCount(), 1);
    // "Make All Objects Included": an object ending at 25 in a 20-frame project proposes 5.
    Frames().SetFrameCount(20, 0, 0);
    Scene().SetFrameRange(0, 20);
    Scene().SetCurrentFrame(19, 1);
    AddBlock(10, 10, 2, 0, 25, false);
    int proposed = 0;
    bool offeredBefore = false, offeredAfter = true;
    AnswerDialog(IDOK, [&](CWnd* dialog) {
        offeredBefore = dialog->GetDlgItem(CAddFramesDlg::IDC_ALL_INCLUDED)->IsWindowEnabled();
        dialog->SendMessage(WM_COMMAND, MAKEWPARAM(CAddFramesDlg::IDC_ALL_INCLUDED, BN_CLICKED), 0);
        proposed = static_cast<CAddFramesDlg*>(dialog)->m_count;
        // Once the count makes room for every object the button has nothing left to do.
        offeredAfter = dialog->GetDlgItem(CAddFramesDlg::IDC_ALL_INCLUDED)->IsWindowEnabled();
    });
    Command(ID_ADD_MULTIPLE_BLANK_FRAMES);
    EXPECT_EQ(proposed, 5);
    EXPECT_TRUE(offeredBefore);
    EXPECT_FALSE(offeredAfter);
    EXPECT_EQ(Frames().GetCount(), 25);
    // One undo step takes them away.
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Frames().GetCount(), 20);

    // When every object fits there is nothing to include: the button is greyed.
    Scene().DeleteAllObjects();
    AddBlock(10, 10, 2, 0, 1, false);
    bool offered = true;
    AnswerDialog(IDCANCEL, [&](CWnd* dialog) {
        offered = dialog->GetDlgItem(CAddFramesDlg::IDC_ALL_INCLUDED)->IsWindowEnabled();
        proposed = static_cast<CAddFramesDlg*>(dialog)->m_count;
    });
    Command(ID_ADD_MULTIPLE_BLANK_FRAMES);
    EXPECT_FALSE(offered);
    EXPECT_EQ(proposed, 2);
}

TEST_F(AppCommandsTest, SameDisposalAndTransparencyReachEveryFrameWithUndo)
{
    Start();
    Frames().SetFrameCount(3, 0, 0);
    Scene().SetFrameRange(0, 3);
    CFrameInfo info = Frames().GetAt(1)->GetInfo();
    info.transparent = 1;
    Frames().GetAt(1)->SetInfo(info);
    for (int i = 0; i < 3; ++i) Frames().GetAt(i)->optimizeStale = 0;
    AnswerDialog(IDOK, [](CWnd* dialog) {
        auto* combo = dialog->GetDlgItem(522);
        combo->SendMessage(CB_SETCURSEL, 3);
    });
    Command(ID_SAME_DISPOSAL_METHOD);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Frames().GetAt(i)->GetInfo().disposal, 3) << i;
        // Stale: the frame bar renders the thumbnails again at once, the GIF optimisation waits.
        EXPECT_TRUE(Frames().GetAt(i)->optimizeStale) << i;
    }
    Command(ID_ALL_FRAMES_TRANSPARENT);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Frames().GetAt(i)->GetInfo().transparent, 1) << i;
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Frames().GetAt(0)->GetInfo().transparent, 0);
    EXPECT_EQ(Frames().GetAt(1)->GetInfo().transparent, 1);
    EXPECT_EQ(Frames().GetAt(2)->GetInfo().transparent, 0);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Frames().GetAt(0)->GetInfo().disposal, 2);
}

// ---- selection areas ---------------------------------------------------------------------------

namespace {

std::vector<BYTE> AreBytes(const std::vector<std::vector<std::pair<float, float>>>& polygons)
{
    std::vector<BYTE> out;
    auto put = [&](const void* p) {
        const auto* b = static_cast<const BYTE*>(p);
        out.insert(out.end(), b, b + 4);
    };
    const std::int32_t n = static_cast<std::int32_t>(polygons.size());
    put(&n);
    for (const auto& poly : polygons) {
        const std::int32_t k = static_cast<std::int32_t>(poly.size());
        put(&k);
        for (const auto& [x, y] : poly) {
            put(&x);
            put(&y);
        }
    }
    return out;
}

void WriteBytes(const std::string& path, const std::vector<BYTE>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

TEST_F(AppCommandsTest, SelectionAreaFilesSaveLoadCancelAndRestore)
{
    Start();
    CSelectionArea& area = Scene().GetSelectionArea();
    const std::string two = folder.File("two.are");
    WriteBytes(two, AreBytes({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{20, 20}, {30, 20}, {25, 30}}}));
    // Loading while a non-Painter object is current rebuilds no Painter mask (a rebuild makes a
    // new one).
    auto painter = std::make_unique<CPainter>();
    painter->SetPixels(new DWORD[8 * 8](), 8, 8);
    CPainter* other = painter.get();
    Scene().AddObject(std::move(painter));
    const CMaskImage* mask = other->GetSelectionMask();
    ASSERT_NE(mask, nullptr);
    AddBlock(10, 10, 2);
    ASSERT_NE(Scene().GetCurrentObject(), other);
    AnswerFile(two);
    Command(ID_LOAD_SELECTION_AREA);
    ASSERT_EQ(area.GetPolygons().size(), 2u);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(other->GetSelectionMask(), mask);
    // Saved again: 4 + 2 x 4 + 7 x 8 bytes.
    ASSERT_TRUE(Enabled(ID_SAVE_SELECTION_AREA));
    const std::string saved = folder.File("saved.are");
    AnswerFile(saved);
    Command(ID_SAVE_SELECTION_AREA);
    EXPECT_EQ(std::filesystem::file_size(saved), 68u);
    std::vector<BYTE> rec;
    EXPECT_TRUE(LoadDataFile("SelectionFilePath", rec));
    // A target that cannot be made says so, and the file already there stays.
    WriteBytes(folder.File("plain"), {'x'});
    AnswerFile(folder.File("plain") + "/sel.are");
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    Command(ID_SAVE_SELECTION_AREA);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"File Open Error!\n" + folder.File("plain") + "/sel.are: Not a directory"});
    AnswerFile(saved);
    CAtomicFile::SetWriteLimitForTest(10);
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    Command(ID_SAVE_SELECTION_AREA);
    CAtomicFile::SetWriteLimitForTest(std::nullopt);
    EXPECT_EQ(std::filesystem::file_size(saved), 68u);
    // Restore is grey before a Cancel; Cancel then Restore brings the polygons back.
    EXPECT_FALSE(Enabled(ID_RESTORE_SELECTION_AREA));
    EXPECT_TRUE(Enabled(ID_CANCEL_SELECTION_AREA));
    Command(ID_CANCEL_SELECTION_AREA);
    EXPECT_TRUE(Enabled(ID_RESTORE_SELECTION_AREA));
    Command(ID_RESTORE_SELECTION_AREA);
    EXPECT_EQ(area.GetPolygons().size(), 2u);
}

TEST_F(AppCommandsTest, DamagedSelectionAreaFilesAreRefusedWithTheSelectionUnchanged)
{
    Start();
    CSelectionArea& area = Scene().GetSelectionArea();
    std::vector<BYTE> countBeyond = AreBytes({{{1, 2}}});
    countBeyond[4] = 0xE8;  // 1000 points announced, one there
    countBeyond[5] = 0x03;
    std::vector<BYTE> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    const struct {
        const char* name;
        std::vector<BYTE> bytes;
    } cases[] = {{"beyond.are", countBeyond},
                 {"negative.are", {0xFF, 0xFF, 0xFF, 0xFF}},
                 {"three.are", {1, 0, 0}},
                 {"foreign.are", png}};
    for (const auto& c : cases) {
        area.SetPolygons({});
        CSelectionPolygonList one;
        one.push_back(std::make_unique<CFPointArray>());
        one.back()->Add(CFPoint(1, 1));
        one.back()->Add(CFPoint(5, 1));
        one.back()->Add(CFPoint(3, 4));
        area.SetPolygons(one);
        CModalScript::Reset();
        const std::string path = folder.File(c.name);
        WriteBytes(path, c.bytes);
        AnswerFile(path);
        CModalScript::Push(ModalKind::MessageBox, IDOK);
        Command(ID_LOAD_SELECTION_AREA);
        ASSERT_EQ(Boxes().size(), 1u) << c.name;
        EXPECT_EQ(Boxes()[0], "Load File " + path + " Error!");
        ASSERT_EQ(area.GetPolygons().size(), 1u) << c.name;
        EXPECT_EQ(area.GetPolygons()[0]->GetSize(), 3) << c.name;
    }
    // A missing file is named as missing.
    CModalScript::Reset();
    AnswerFile(folder.File("none.are"));
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    Command(ID_LOAD_SELECTION_AREA);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], folder.File("none.are") + " is not exist!");
}

// ---- exports -----------------------------------------------------------------------------------

namespace {

struct Decoded {
    int frames = 0;
    std::vector<int> delays;
    int loops = -2;
    bool interlaced = false;
};

Decoded Judge(const std::string& path)
{
    Decoded d;
    GiflibFile file(ReadAll(path));
    if (!file.gif) return d;
    d.frames = file.gif->ImageCount;
    for (int i = 0; i < d.frames; ++i) {
        GraphicsControlBlock gcb{};
        if (DGifSavedExtensionToGCB(file.gif, i, &gcb) == GIF_OK) d.delays.push_back(gcb.DelayTime);
        d.interlaced = d.interlaced || file.gif->SavedImages[i].ImageDesc.Interlace;
    }
    d.loops = file.Loops();
    return d;
}

}  // namespace

TEST_F(AppCommandsTest, GifExportWritesTheLoopBlockTheGlobalInformationAsks)
{
    Start();
    Scene().SetCanvasSize(40, 30);
    Scene().GetProjectSet().outputWidth = 40;
    Scene().GetProjectSet().outputHeight = 30;
    AddBlock(20, 15, 6, 0, 1, false);
    const struct {
        int loopCode;
        int netscape;
        int interlace;
    } cases[] = {{1, 0, 0}, {2, -1, 0}, {3, 1, 1}, {4, 2, 0}};
    for (const auto& c : cases) {
        Frames().loopCount = c.loopCode;
        Scene().GetProjectSet().interlaceGif = c.interlace;
        const std::string path = folder.File("loop" + std::to_string(c.loopCode) + ".gif");
        AnswerFile(path);
        Command(ID_EXPORT_GIF);
        const Decoded d = Judge(path);
        EXPECT_EQ(d.frames, 1) << c.loopCode;
        EXPECT_EQ(d.loops, c.netscape) << c.loopCode;
        EXPECT_EQ(d.interlaced, c.interlace != 0) << c.loopCode;
    }
    EXPECT_TRUE(Boxes().empty());
    // The folder is remembered under a name matched without regard to case.
    std::vector<BYTE> rec;
    ASSERT_TRUE(LoadDataFile("gIFFilePath", rec));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec.data())), folder.Path() + "/");
    EXPECT_EQ(LoadRememberedFolder("gifFilePath"), folder.Path() + "/");
}

TEST_F(AppCommandsTest, CancelledOptimisationAndAReadOnlyFolderWriteNothing)
{
    Start();
    AddBlock(20, 15, 6, 0, 1, false);
    const std::string path = folder.File("keep.gif");
    WriteBytes(path, {'o', 'l', 'd'});
    // The optimisation dialog is cancelled: nothing is written, the old file stays.
    CFrameList* list = &Frames();
    CGifOptimizeDlg::SetTestHook([list](CGifOptimizeDlg* dialog, int event, int) {
        if (event != CGifOptimizeDlg::kInit) return;
        list->CancelRender();
        dialog->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    AnswerFile(path);
    Command(ID_EXPORT_GIF);
    CGifOptimizeDlg::SetTestHook(nullptr);
    EXPECT_EQ(CModalScript::Records(ModalKind::Dialog).size(), 1u);
    EXPECT_EQ(ReadAll(path), (std::vector<BYTE>{'o', 'l', 'd'}));
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder.Path())) files += e.path().extension() == ".gif";
    EXPECT_EQ(files, 1);

    // The cancel comes after the worker has finished and asked the dialog to close (its progress
    // and its OK are queued ahead of the cancel): the cancel still holds.
    CModalScript::Reset();
    CGifOptimizeDlg::SetTestHook([list](CGifOptimizeDlg* dialog, int event, int) {
        if (event != CGifOptimizeDlg::kInit) return;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (GetQueuedMessageCount() < 2 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        list->CancelRender();
        dialog->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    list->GetAt(0)->optimizeStale = 1;
    AnswerFile(path);
    Command(ID_EXPORT_GIF);
    CGifOptimizeDlg::SetTestHook(nullptr);
    EXPECT_EQ(ReadAll(path), (std::vector<BYTE>{'o', 'l', 'd'}));

    // Cancel while the pool is reducing many frames at once: the frames reduced ahead of the
    // cancel are dropped, nothing is written, the old file stays.
    Frames().SetFrameCount(24, 0, 0);
    AddBlock(10, 10, 5, 0, 24, false, 0xFF2080F0u);
    CGifOptimizeDlg::SetTestHook([list](CGifOptimizeDlg* dialog, int event, int value) {
        if (event != CGifOptimizeDlg::kWorkerStep || value != 0) return;
        list->CancelRender();
        dialog->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    AnswerFile(path);
    Command(ID_EXPORT_GIF);
    CGifOptimizeDlg::SetTestHook(nullptr);
    EXPECT_EQ(ReadAll(path), (std::vector<BYTE>{'o', 'l', 'd'}));
    files = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder.Path())) files += e.path().extension() == ".gif";
    EXPECT_EQ(files, 1);
    for (int i = 1; i < 24; ++i) EXPECT_EQ(list->GetAt(i)->optimizeStale, 1) << i;

    // A folder that takes no new file (here a plain file where the folder should be): "File
    // Open Error!", nothing written, no folder stored.
    const std::string notAFolder = folder.File("plain");
    WriteBytes(notAFolder, {'x'});
    CModalScript::Reset();
    AnswerFile(notAFolder + "/a.gif");
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    Command(ID_EXPORT_GIF);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"File Open Error!\n" + notAFolder + "/a.gif: Not a directory"});
    EXPECT_EQ(ReadAll(notAFolder), std::vector<BYTE>{'x'});
    std::vector<BYTE> rec;
    EXPECT_FALSE(LoadDataFile("gifFilePath", rec));
}

// ---- Flash (SWF) export ------------------------------------------------------------------------

namespace {

// A mono 16-bit sine WAVE of the given length at 22050 Hz.
void WriteSineWave(const std::string& path, double seconds)
{
    const int rate = 22050, n = static_cast<int>(rate * seconds);
    std::vector<BYTE> f = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 1, 0,
                           0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a'};
    const std::uint32_t bytes = static_cast<std::uint32_t>(n * 2);
    for (int k = 0; k < 4; ++k) f.push_back(static_cast<BYTE>(bytes >> (8 * k)));
    for (int i = 0; i < n; ++i) {
        const auto v = static_cast<std::int16_t>(std::lround(12000 * std::sin(2 * M_PI * 440.0 * i / rate)));
        f.push_back(static_cast<BYTE>(v & 0xFF));
        f.push_back(static_cast<BYTE>((v >> 8) & 0xFF));
    }
    const std::uint32_t riff = static_cast<std::uint32_t>(f.size() - 8);
    for (int k = 0; k < 4; ++k) f[4 + static_cast<std::size_t>(k)] = static_cast<BYTE>(riff >> (8 * k));
    WriteBytes(path, f);
}

std::string ProbeEntry(const std::string& path, const std::string& stream, const std::string& entry)
{
    std::string out = Shell("ffprobe -v error -count_packets -select_streams " + stream + ":0 -show_entries stream=" +
                            entry + " -of default=nw=1:nk=1 '" + path + "' 2>/dev/null");
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

}  // namespace

TEST_F(AppCommandsTest, SwfExportWritesTheMovieAndItsPageAndOpensThePage)
{
    Start();
    Scene().SetCanvasSize(64, 48);
    Scene().GetProjectSet().outputWidth = 64;
    Scene().GetProjectSet().outputHeight = 48;
    Frames().SetFrameCount(4, 0, 0);
    for (int i = 0; i < 4; ++i) {
        AddBlock(12.0f + 12 * i, 24, 8, i, i + 1, false);
        CFrameInfo info = Frames().GetAt(i)->GetInfo();
        info.delay = 10 * (i + 1);
        Frames().GetAt(i)->SetInfo(info);
    }
    const std::string wave = folder.File("sound.wav");
    WriteSineWave(wave, 1.0);
    Scene().SetAudioFile(wave);
    std::vector<std::string> opened;
    ShellOpenHandler before = SetShellOpenHandler([&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    auto exportSwf = [&](const std::string& path, int jpeg) {
        AnswerFile(path, [jpeg](CWnd* page) {
            page->CheckDlgButton(950, jpeg);
            if (auto* rate = dynamic_cast<CEditCtrl*>(page->GetDlgItem(719))) rate->SetValue(8);
            page->UpdateData(TRUE);
        });
        Command(ID_EXPORT_SWF);
    };
    const bool judge = HaveTool("ffprobe");

    // The dialog: rate preset to the frames' average (4 frames in 100 hundredths), 14 bit rates
    // with the recording settings' one chosen.
    ModalAnswer look;
    look.result = IDCANCEL;
    look.act = [](CWnd* page) {
        auto* rate = dynamic_cast<CEditCtrl*>(page->GetDlgItem(719));
        auto* quality = dynamic_cast<CEditCtrl*>(page->GetDlgItem(1229));
        auto* rates = dynamic_cast<CComboBox*>(page->GetDlgItem(561));
        ASSERT_TRUE(rate && quality && rates);
        EXPECT_EQ(rate->GetValue(), 4.0);
        EXPECT_EQ(quality->GetValue(), 75.0);
        double low = 0, high = 0;
        rate->GetRange(&low, &high);
        EXPECT_EQ(low, 1.0);
        EXPECT_EQ(high, 100.0);
        ASSERT_EQ(rates->GetCount(), 14);
        EXPECT_EQ(rates->GetLBText(0), "8 kbps");
        EXPECT_EQ(rates->GetLBText(13), "160 kbps");
        EXPECT_EQ(rates->GetCurSel(), GetRecordSettings().GetMp3BitrateIndex());
        EXPECT_EQ(page->IsDlgButtonChecked(950), 1u);
    };
    CModalScript::Push(ModalKind::FileDialog, look);
    Command(ID_EXPORT_SWF);
    ASSERT_EQ(CModalScript::Records(ModalKind::FileDialog).size(), 1u);
    CModalScript::Reset();

    // As the dialog comes (JPEG frames at the average rate), with the sound: 1 s of sound at 4
    // frames a second keeps the four pictures.
    const std::string movie = folder.File("clip.swf");
    // The MP3 made on the way lives in a private folder under TMPDIR only while it is read.
    const std::string tmp = folder.File("tmp");
    std::filesystem::create_directories(tmp);
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string keptTmp = oldTmp ? oldTmp : "";
    ::setenv("TMPDIR", tmp.c_str(), 1);
    SendCommandWithFile(frame, ID_EXPORT_SWF, movie);
    if (oldTmp)
        ::setenv("TMPDIR", keptTmp.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    EXPECT_TRUE(std::filesystem::is_empty(tmp));
    EXPECT_TRUE(Boxes().empty());
    const std::vector<BYTE> bytes = ReadAll(movie);
    ASSERT_GT(bytes.size(), 20u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 3), "FWS");
    EXPECT_EQ(GetStatusText(), "Export SWF finished");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("file://", 0), 0u) << opened[0];
    EXPECT_NE(opened[0].find("/clip.htm"), std::string::npos) << opened[0];
    EXPECT_TRUE(std::filesystem::exists(folder.File("clip.htm")));
    EXPECT_EQ(LoadRememberedFolder("SWFFilePath"), folder.Path() + "/");
    if (judge) {
        EXPECT_EQ(ProbeEntry(movie, "v", "codec_name"), "mjpeg");
        EXPECT_EQ(ProbeEntry(movie, "v", "width"), "64");
        EXPECT_EQ(ProbeEntry(movie, "v", "nb_read_packets"), "4");
        EXPECT_EQ(ProbeEntry(movie, "v", "r_frame_rate"), "4/1");
        EXPECT_EQ(ProbeEntry(movie, "a", "codec_name"), "mp3");
        EXPECT_EQ(ProbeEntry(movie, "a", "sample_rate"), "11025");
    }

    // Lossless frames: the reduced images, one per frame.
    Scene().SetAudioFile("");
    const std::string lossless = folder.File("pal.swf");
    exportSwf(lossless, 0);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(opened.size(), 2u);
    if (judge) {
        EXPECT_EQ(ProbeEntry(lossless, "v", "r_frame_rate"), "8/1");
        EXPECT_EQ(ProbeEntry(lossless, "v", "pix_fmt"), "pal8");
        EXPECT_EQ(ProbeEntry(lossless, "v", "nb_read_packets"), "4");
    }

    // Stopped, failed or cancelled: the old file stays byte for byte, no page, nothing opened,
    // no temporary file left.
    CFrameList* list = &Frames();
    const struct {
        const char* name;
        int jpeg;
        std::function<void()> arm;
        const char* status;
        const char* box;
    } cases[] = {
        {"stopped after 2 frames", 1,
         [] { SetSwfFrameHookForTest([](int frame, std::int32_t* cancel) { if (frame == 1) *cancel = 1; }); },
         "Export SWF cancelled", nullptr},
        // The lossless route runs inside the progress dialog too, and its Cancel stops it.
        {"lossless stopped after 2 frames", 0,
         [] { SetSwfFrameHookForTest([](int frame, std::int32_t* cancel) { if (frame == 1 && cancel) *cancel = 1; }); },
         "Export SWF cancelled", nullptr},
        {"write failure", 1, [] { CAtomicFile::SetWriteLimitForTest(64); }, "Export SWF failed", "Write Error in "},
        {"cancelled reduction", 0,
         [list] {
             for (int i = 0; i < list->GetCount(); ++i) list->GetAt(i)->optimizeStale = 1;
             CGifOptimizeDlg::SetTestHook([list](CGifOptimizeDlg* dialog, int event, int) {
                 if (event != CGifOptimizeDlg::kInit) return;
                 list->CancelRender();
                 dialog->PostMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
             });
         },
         "Export SWF cancelled", nullptr},
    };
    const std::string keep = folder.File("keep.swf");
    auto Listing = [this] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder.Path())) names.push_back(e.path());
        std::sort(names.begin(), names.end());
        return names;
    };
    WriteBytes(keep, {'o', 'l', 'd'});
    const std::vector<std::string> listed = Listing();
    for (const auto& c : cases) {
        WriteBytes(keep, {'o', 'l', 'd'});
        CModalScript::Reset();
        if (c.box) CModalScript::Push(ModalKind::MessageBox, IDOK);
        c.arm();
        exportSwf(keep, c.jpeg);
        SetSwfFrameHookForTest(nullptr);
        CAtomicFile::SetWriteLimitForTest(std::nullopt);
        CGifOptimizeDlg::SetTestHook(nullptr);
        EXPECT_EQ(ReadAll(keep), (std::vector<BYTE>{'o', 'l', 'd'})) << c.name;
        EXPECT_FALSE(std::filesystem::exists(folder.File("keep.htm"))) << c.name;
        EXPECT_EQ(opened.size(), 2u) << c.name;
        EXPECT_EQ(GetStatusText(), c.status) << c.name;
        if (c.box) {
            ASSERT_EQ(Boxes().size(), 1u) << c.name;
            EXPECT_EQ(Boxes()[0], std::string(c.box) + keep) << c.name;
        } else {
            EXPECT_TRUE(Boxes().empty()) << c.name;
        }
        EXPECT_EQ(Listing(), listed) << c.name;
    }
    SetShellOpenHandler(before);
}

TEST_F(AppCommandsTest, CurrentFrameImageByExtension)
{
    Start();
    Scene().SetCanvasSize(40, 30);
    Scene().GetProjectSet().outputWidth = 40;
    Scene().GetProjectSet().outputHeight = 30;
    AddBlock(20, 15, 6, 0, 1, false);
    auto exportAs = [&](const std::string& name, int trueColour, int quality = 75) {
        AnswerFile(folder.File(name), [=](CWnd* page) {
            page->CheckDlgButton(936, trueColour);
            if (auto* q = dynamic_cast<CEditCtrl*>(page->GetDlgItem(1229))) q->SetValue(quality);
            page->UpdateData(TRUE);
        });
        Command(ID_EXPORT_CURRENT_FRAME);
    };
    // ".BMP" unticked: the palette image (8 bits per pixel); ticked: the rendered picture.
    exportAs("pal.BMP", 0);
    std::vector<BYTE> bmp = ReadAll(folder.File("pal.BMP"));
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_LE(bmp[28], 8);
    exportAs("true.BMP", 1);
    bmp = ReadAll(folder.File("true.BMP"));
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_EQ(bmp[28], 24);
    // ".jpg" at the dialog's quality: ImageMagick reads the quality back.
    exportAs("q.jpg", 0, 40);
    if (HaveTool(Magick("identify"))) {
        const std::string q = Shell(Magick("identify") + " -format %Q " + folder.File("q.jpg"));
        EXPECT_EQ(q, "40");
    }
    // ".gif": one frame, no loop block.
    exportAs("one.gif", 0);
    const Decoded d = Judge(folder.File("one.gif"));
    EXPECT_EQ(d.frames, 1);
    EXPECT_EQ(d.loops, -1);
    // A name of no image type gets the selected type's extension from the dialog.
    exportAs("x.xyz", 0);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(std::filesystem::exists(folder.File("x.xyz")));
    EXPECT_EQ(ReadAll(folder.File("x.xyz.BMP")).at(0), 'B');
}

// The palette picture of a frame whose stacked pictures are larger than the canvas keeps yellow
// and red apart: each reads back as it was drawn.
TEST_F(AppCommandsTest, CurrentFrameImageInEightBitsKeepsYellowAndRedApart)
{
    Start();
    Scene().SetCanvasSize(40, 30);
    Scene().GetProjectSet().outputWidth = 40;
    Scene().GetProjectSet().outputHeight = 30;
    // Two pictures of 60 x 50 over the 40 x 30 canvas: yellow below, red over its right half.
    const int w = 60, h = 50;
    for (const bool top : {false, true}) {
        auto painter = std::make_unique<CPainter>();
        auto* pixels = new DWORD[static_cast<std::size_t>(w) * h];
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels[y * w + x] = top ? (x >= w / 2 ? 0xFFFF0000u : 0u) : 0xFFFFFF00u;
        painter->SetPixels(pixels, w, h);
        painter->SetFrameRange(0, 1);
        painter->Invalidate(1);
        CPainter* raw = painter.get();
        Scene().AddObject(std::move(painter));
        raw->SetFrame(0, 1);
    }
    AnswerFile(folder.File("pal.BMP"), [](CWnd* page) {
        page->CheckDlgButton(936, 0);
        page->UpdateData(TRUE);
    });
    Command(ID_EXPORT_CURRENT_FRAME);
    const std::vector<BYTE> bmp = ReadAll(folder.File("pal.BMP"));
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_LE(bmp[28], 8) << "not a palette picture";
    // ImageMagick reads the picture back.
    if (!HaveTool(Magick("convert"))) GTEST_SKIP() << "ImageMagick is not installed";
    const auto colour = [&](int x, int y) {
        return Shell(Magick("convert") + " " + folder.File("pal.BMP") + " -format '%[hex:p{" + std::to_string(x) + "," +
                     std::to_string(y) + "}]' info:");
    };
    EXPECT_EQ(Shell(Magick("identify") + " -format %wx%h " + folder.File("pal.BMP")), "40x30");
    for (int y : {2, 15, 27}) {
        EXPECT_EQ(colour(3, y).substr(0, 6), "FFFF00") << "row " << y;
        EXPECT_EQ(colour(36, y).substr(0, 6), "FF0000") << "row " << y;
    }
}

// ---- save dialogs: the names they hand back and the folders they open in ---------------------

namespace {

// The path the last file dialog handed back.
std::string LastDialogPath()
{
    return CFileDialog::LastPaths().empty() ? std::string() : CFileDialog::LastPaths().front();
}

}  // namespace

// Every save dialog of the program, with a name typed without an extension, with the dialog's
// own and with another one (and for two dialogs a filter other than the first chosen): the
// dialog hands back a plain file name, never the pattern the caller gave as default extension.
TEST_F(AppCommandsTest, EverySaveDialogCompletesTheTypedNameByItsFilter)
{
    Start();
    Scene().SetCanvasSize(40, 30);
    Scene().GetProjectSet().outputWidth = 40;
    Scene().GetProjectSet().outputHeight = 30;
    AddBlock(20, 15, 6, 0, 1, false);
    // A selection to save.
    WriteBytes(folder.File("area.are"), AreBytes({{{0, 0}, {10, 0}, {10, 10}}}));
    AnswerFile(folder.File("area.are"));
    Command(ID_LOAD_SELECTION_AREA);
    ASSERT_FALSE(Scene().GetSelectionArea().IsEmpty());

    auto command = [this](UINT id) { return [this, id] { Command(id); }; };
    // The package dialog's "..." buttons: the dialog is left with Cancel.
    auto packageButton = [this](int button) {
        return [this, button] {
            AnswerDialog(IDCANCEL, [button](CWnd* d) {
                d->SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                               reinterpret_cast<LPARAM>(d->GetDlgItem(button)->m_hWnd));
            });
            Command(kExportPackageCommand);
        };
    };
    const struct {
        const char* dialog;
        std::function<void()> run;
        const char* typed;
        int filter;
        const char* expected;
    } cases[] = {
        {"GIF animation", command(ID_EXPORT_GIF), "first", 1, "first.GIF"},
        {"GIF animation", command(ID_EXPORT_GIF), "first.gif", 1, "first.gif"},
        {"GIF animation", command(ID_EXPORT_GIF), "first.png", 1, "first.png.GIF"},
        {"current frame", command(ID_EXPORT_CURRENT_FRAME), "frame2", 1, "frame2.BMP"},
        {"current frame", command(ID_EXPORT_CURRENT_FRAME), "frame2.bmp", 1, "frame2.bmp"},
        {"current frame", command(ID_EXPORT_CURRENT_FRAME), "frame2.xyz", 1, "frame2.xyz.BMP"},
        // Another of the dialog's own types is the user's choice of format.
        {"current frame", command(ID_EXPORT_CURRENT_FRAME), "frame3.jpg", 1, "frame3.jpg"},
        {"current frame", command(ID_EXPORT_CURRENT_FRAME), "frame4", 5, "frame4.PNG"},
        {"selection area", command(ID_SAVE_SELECTION_AREA), "sel", 1, "sel.are"},
        {"selection area", command(ID_SAVE_SELECTION_AREA), "sel.ARE", 1, "sel.ARE"},
        {"selection area", command(ID_SAVE_SELECTION_AREA), "sel.txt", 1, "sel.txt.are"},
        {"project", command(ID_FILE_SAVE_AS), "doc", 1, "doc.anb"},
        {"project", command(ID_FILE_SAVE_AS), "doc.ANB", 1, "doc.ANB"},
        {"project", command(ID_FILE_SAVE_AS), "doc.txt", 1, "doc.txt.anb"},
        {"project", command(ID_FILE_SAVE_AS), "all.txt", 2, "all.txt"},
        {"project", command(ID_FILE_SAVE_AS), "all", 2, "all.anb"},
        {"package", packageButton(761), "pkg", 1, "pkg.exe"},
        {"package", packageButton(761), "pkg.exe", 1, "pkg.exe"},
        {"package", packageButton(761), "pkg.bin", 1, "pkg.bin.exe"},
        {"package sound", packageButton(753), "song", 1, "song.wav"},
        {"package sound", packageButton(753), "song.mp3", 1, "song.mp3"},
        {"package sound", packageButton(753), "song.ogg", 1, "song.ogg.wav"},
        {"package style", packageButton(751), "box", 1, "box.GIF"},
        {"package style", packageButton(751), "box.emf", 1, "box.emf"},
        {"package style", packageButton(751), "box.png", 2, "box.png.gif"},
    };
    for (const auto& c : cases) {
        CModalScript::Reset();
        // The file is there: the style import copies it, and every other dialog replaces it.
        WriteBytes(folder.File(c.expected), {'x'});
        ModalAnswer answer;
        answer.result = IDOK;
        answer.files = {folder.File(c.typed)};
        answer.number = c.filter;
        CModalScript::Push(ModalKind::FileDialog, answer);
        c.run();
        EXPECT_EQ(LastDialogPath(), folder.File(c.expected)) << c.dialog << ": " << c.typed;
    }
    EXPECT_TRUE(std::filesystem::exists(CExePackageDlg::UserStyleFolder() + "box.GIF"));
}

// The export and selection-area dialogs open in the user's home folder until a file has been
// written or read through them, then in the folder of that file.
TEST_F(AppCommandsTest, FileDialogsOpenAtHomeFirstThenInTheRememberedFolder)
{
    Start();
    Scene().SetCanvasSize(40, 30);
    AddBlock(20, 15, 6, 0, 1, false);
    std::filesystem::create_directories(folder.File("out"));
    WriteBytes(folder.File("out/area.are"), AreBytes({{{0, 0}, {10, 0}, {10, 10}}}));
    const std::string home = folder.File("home");
    std::filesystem::create_directories(home);
    const char* oldHome = std::getenv("HOME");
    const std::string keptHome = oldHome ? oldHome : "";
    ::setenv("HOME", home.c_str(), 1);
    const struct {
        UINT command;
        const char* file;
    } cases[] = {
        // Save Selection Area shares the loading's folder record.
        {ID_LOAD_SELECTION_AREA, "out/area.are"},
        {ID_EXPORT_GIF, "out/first.gif"},
        {ID_EXPORT_CURRENT_FRAME, "out/frame.bmp"},
    };
    for (const auto& c : cases) {
        CModalScript::Reset();
        CModalScript::Push(ModalKind::FileDialog, IDCANCEL);
        Command(c.command);
        EXPECT_EQ(CFileDialog::LastFolder(), home) << c.command;
        const std::string path = folder.File(c.file);
        AnswerFile(path);
        Command(c.command);
        CModalScript::Push(ModalKind::FileDialog, IDCANCEL);
        Command(c.command);
        EXPECT_EQ(CFileDialog::LastFolder(), FolderOfPath(path)) << c.command;
    }
    if (oldHome) ::setenv("HOME", keptHome.c_str(), 1);
    else ::unsetenv("HOME");
}

// The message pane tells of work only while it runs: after start-up, after the frames are
// rendered and after an object is made, it shows the idle text again; a text a command sets
// after its work stays.
TEST_F(AppCommandsTest, TheStatusTextGoesBackToIdleWhenTheWorkEnds)
{
    Start();
    CStatusBar& bar = frame->GetStatusBar();
    EXPECT_EQ(GetStatusText(), "Ready");
    EXPECT_EQ(bar.GetPaneText(0), "Ready");
    AddBlock(20, 15, 6, 0, 2, false);
    Command(ID_NEW_BLANK_FRAME);
    for (int i = 0; i < Frames().GetCount(); ++i) Frames().GetAt(i)->InvalidateAll();
    Frames().RenderStaleFrames();
    EXPECT_EQ(bar.GetPaneText(0), "Ready");
    Frames().RenderAndBuildGlobalPalette();
    EXPECT_EQ(bar.GetPaneText(0), "Ready");
    // Work inside work: the outer one's own closing text stays.
    AnswerFile(folder.File("status.gif"));
    Command(ID_EXPORT_GIF);
    EXPECT_EQ(bar.GetPaneText(0), "Export GIF finished");
    EXPECT_EQ(GetStatusProgressPos(), 0);
    // It stays until the next command, which starts from the idle text.
    PumpWaitingMessages();
    EXPECT_EQ(bar.GetPaneText(0), "Export GIF finished");
    frame->SendMessage(WM_COMMAND, ID_NEW_BLANK_FRAME, 0);
    EXPECT_EQ(bar.GetPaneText(0), "Ready");
}

TEST(GifSnippetTest, QuotesAndAmpersandsAreEscapedInsideTheAttributes)
{
    EXPECT_EQ(MakeGifHtmlSnippet("/a/b.gif", "", ""), "<a href=\"\"><img src=\"/a/b.gif\" border= 0 ALT=\"\"></a>");
    const std::string s = MakeGifHtmlSnippet("/a/\"x\".gif", "http://e/?a=1&b=2", "say \"hi\"");
    EXPECT_NE(s.find("src=\"/a/&quot;x&quot;.gif\""), std::string::npos) << s;
    EXPECT_NE(s.find("ALT=\"say &quot;hi&quot;\""), std::string::npos) << s;
    EXPECT_NE(s.find("href=\"http://e/?a=1&amp;b=2\""), std::string::npos) << s;
}

// ---- the main road ---------------------------------------------------------------------------------

namespace {

// The program's shipped pictures and cursors beside the test's module folder, so that the palette
// shows its buttons as a user sees them.
bool OnRealDisplay() { return QGuiApplication::platformName() != QLatin1String("offscreen"); }

}  // namespace

// A user's hands: the pointer and the keys reach the widgets as Qt events, which the window layer
// turns into the messages the program handles, and the message loop takes them from there.
struct MainRoadTest : AppCommandsTest {
    static QWidget* InputWidget(CWnd* w)
    {
        CWndImpl* d = w->Impl();
        return d->client ? d->client.data() : d->outer.data();
    }
    // One left-button event at a client point of a window, with the pointer there (the frame bar,
    // for one, leaves its keys to the field under the pointer).
    static void Mouse(CWnd* w, QEvent::Type type, POINT p, bool held)
    {
        QWidget* widget = InputWidget(w);
        const QPointF local(p.x, p.y);
        QCursor::setPos(widget->mapToGlobal(local).toPoint());
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, local, widget->mapToGlobal(local), button, held ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(widget, &e);
    }
    // Press at the first point, move through the others, release at the last. The events wait in
    // the queue, where the tool's own drag loop takes them once the press reaches it.
    static void QueueDrag(CWnd* w, const std::vector<POINT>& path)
    {
        Mouse(w, QEvent::MouseButtonPress, path.front(), true);
        for (std::size_t i = 1; i < path.size(); ++i) Mouse(w, QEvent::MouseMove, path[i], true);
        Mouse(w, QEvent::MouseButtonRelease, path.back(), false);
    }
    void Click(CWnd* w, POINT p)
    {
        QueueDrag(w, {p});
        Deliver();
    }
    static POINT Centre(CWnd* w)
    {
        CRect r;
        w->GetClientRect(&r);
        return POINT{r.Width() / 2, r.Height() / 2};
    }
    // A key on the window that holds the focus (a scripted dialog is never shown, so Qt's own
    // focus can't follow it there).
    void Key(int qtKey, const QString& text = {})
    {
        CWnd* focus = CWnd::GetFocus();
        QWidget* target = focus && focus->Impl() ? InputWidget(focus) : QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
        Deliver();
        QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
        QApplication::sendEvent(target, &release);
        Deliver();
    }
    void Type(const std::string& text)
    {
        for (char c : text) Key(Qt::Key_0 + (c - '0'), QString(QChar(c)));
    }

    // The palette's button of a tool.
    CBmpBtn* PaletteButton(int id)
    {
        CToolPaletteDlg* palette = GetToolPaletteWnd();
        return palette ? palette->GetToolButton(id) : nullptr;
    }
    // The left button held on a group's palette button until its sub-tool menu opens; the user
    // takes the sub-tool's entry there.
    void HoldForSubTool(int groupId, int subIndex)
    {
        CBmpBtn* button = PaletteButton(groupId);
        ASSERT_NE(button, nullptr);
        ModalAnswer entry;
        entry.result = static_cast<int>(CToolPaletteDlg::kFirstSubToolCommand) + subIndex;
        CModalScript::Push(ModalKind::PopupMenu, entry);
        const std::size_t menus = CModalScript::Records(ModalKind::PopupMenu).size();
        const POINT c = Centre(button);
        Mouse(button, QEvent::MouseButtonPress, c, true);
        Deliver();
        EXPECT_TRUE(PumpUntil([&] { return CModalScript::Records(ModalKind::PopupMenu).size() > menus; }, 5000));
        Mouse(button, QEvent::MouseButtonRelease, c, false);
        Deliver();
    }
    // Where a scene point is on the canvas window.
    POINT OnCanvas(float x, float y)
    {
        CAffineMatrix m;
        GetViewTransform().GetMatrix(m);
        const CFPoint p = m.MapPointValue(CFPoint(x, y));
        return POINT{static_cast<LONG>(std::lround(p.x)), static_cast<LONG>(std::lround(p.y))};
    }
    // The main menu opened item by item, as a user opens it (each popup's update handlers run),
    // and the last item chosen. False when an item is missing or grey.
    bool ChooseMenu(const std::vector<QString>& path)
    {
        auto* main = qobject_cast<QMainWindow*>(frame->Impl()->outer.data());
        if (!main) return false;
        QList<QAction*> items = main->menuBar()->actions();
        for (std::size_t i = 0; i < path.size(); ++i) {
            QAction* item = nullptr;
            for (QAction* a : items)
                if (a->text() == path[i]) item = a;
            if (!item || !item->isEnabled()) return false;
            if (i + 1 == path.size()) {
                item->trigger();
                Deliver();
                return true;
            }
            QMenu* menu = item->menu();
            if (!menu) return false;
            emit menu->aboutToShow();
            items = menu->actions();
        }
        return false;
    }
    // The face colour for the next shapes, as the decoration panel sets it when the user picks
    // one. The program's own default face is black, and so is the default background.
    static void PickFaceColour(DWORD argb)
    {
        CDecorationSet set;
        set.CopyFrom(GetCurrentDecoration());
        ASSERT_GT(set.GetCount(), 0);
        set.GetAt(0)->fill.color = argb;
        SetCurrentDecoration(set);
    }
    // A frame made current by a click on its thumbnail, then its delay typed into the frame bar's
    // delay field and confirmed with Enter.
    void TypeDelay(int frameIndex, int delay)
    {
        CFrameStrip* strip = bar->GetFrameStrip();
        const RECT area = strip->GetItemArea();
        const RECT cell = strip->GetLayout().Cell(frameIndex);
        const POINT thumb{area.left + (cell.left + cell.right) / 2,
                          area.top + (cell.top + cell.bottom) / 2 - strip->GetScrollPosition()};
        ASSERT_EQ(strip->HitTest(thumb), frameIndex);
        Click(strip, thumb);
        ASSERT_EQ(Scene().GetCurFrame(), frameIndex);
        auto* field = dynamic_cast<CEditCtrl*>(bar->GetDlgItem(IDC_FRAME_DELAY));
        ASSERT_NE(field, nullptr);
        Click(&field->m_edit, Centre(&field->m_edit));
        ASSERT_EQ(CWnd::GetFocus(), &field->m_edit);
        Key(Qt::Key_End);
        for (int i = 0; i < 6; ++i) Key(Qt::Key_Backspace, "\b");
        Type(std::to_string(delay));
        Key(Qt::Key_Return, "\r");
    }
};

// Three edits made in a saved project the way a user makes it: Edit > Global info (Ctrl+B) for
// five plays (an undo step, which marks the project modified), and two that set no modified
// flag, a sound path typed on the Audio page and the format buttons clicked, a name typed on the
// painter tool's page. File > New asks "Save changes?" after each: Cancel keeps the project with
// the edit, Yes saves it, and the file opened again has it.
TEST_F(MainRoadTest, EditsTheModifiedFlagMissesAreAskedAboutSavedAndKept)
{
    Start(true);
    const std::string path = folder.File("kept.anb");
    AnswerFile(path);
    Command(ID_FILE_SAVE_AS);
    ASSERT_TRUE(std::filesystem::exists(path));
    CSkarvelDoc* doc = GetSkarvelDoc();
    ASSERT_EQ(doc->GetPathName(), path);
    const std::string wave = folder.File("voice.wav");
    std::ofstream(wave, std::ios::binary) << "RIFF";

    auto painter = [] {
        for (int i = 0; i < GetScene().GetObjectCount(); ++i)
            if (auto* p = dynamic_cast<CPainter*>(GetScene().GetObjectAt(i))) return p;
        return static_cast<CPainter*>(nullptr);
    };
    const struct {
        const char* name;
        std::function<void()> edit;
        std::function<bool()> kept;
        bool newKeeps;  // a new project keeps it
        bool stepped = false;  // recorded as an undo step, which marks the project modified
    } edits[] = {
        {"loop count", [&] {
             AnswerDialog(IDOK, [this](CWnd* dialog) {
                 CWnd* infinite = dialog->GetDlgItem(CGlobalInfoDlg::IDC_INFINITE);
                 if (dialog->IsDlgButtonChecked(CGlobalInfoDlg::IDC_INFINITE)) Click(infinite, Centre(infinite));
                 auto* loop = dynamic_cast<CEditCtrl*>(dialog->GetDlgItem(CGlobalInfoDlg::IDC_LOOP));
                 Click(&loop->m_edit, Centre(&loop->m_edit));
                 Key(Qt::Key_End);
                 for (int i = 0; i < 6; ++i) Key(Qt::Key_Backspace, "\b");
                 Type("5");
             });
             PressCtrl(Qt::Key_B);
         },
         [] { return GetScene().GetFrameList()->loopCount == 6; }, false, true},
        {"sound path", [&] {
             Click(PaletteButton(1807), Centre(PaletteButton(1807)));
             CAudioDlg* page = GetAttributePanel()->GetAudioPage();
             ASSERT_NE(page, nullptr);
             page->SetDlgItemText(CAudioDlg::kFileField, wave);
             // 8 bit, then 16 Bit again: the recording format is the process's, and the tests
             // after this one record with the default.
             for (int id : {CAudioDlg::kBits8, CAudioDlg::kBits16}) Click(page->GetDlgItem(id), Centre(page->GetDlgItem(id)));
         },
         [&] { return GetScene().GetAudioFile() == wave; }, false, true},
        {"painter name", [&] {
             CPainter* p = painter();
             ASSERT_NE(p, nullptr);
             GetScene().SelectNone();
             p->SetSelected(1);
             Click(PaletteButton(CPainterTool::kId), Centre(PaletteButton(CPainterTool::kId)));
             CWnd* page = GetCurrentToolResolved()->GetOptionsPanel();
             ASSERT_NE(page, nullptr);
             page->SetDlgItemText(CPainterDlg::kNameId, "abc");
             PumpWaitingMessages();
         },
         [&] { return painter() && painter()->GetSourceName() == "abc"; }, false},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        CModalScript::Reset();
        e.edit();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(e.kept()) << "the edit was not made";
        if (e.stepped)
            EXPECT_TRUE(doc->IsModified() || Scene().GetModifiedFlag()) << "the edit's undo step did not mark the project";
        else
            ASSERT_FALSE(doc->IsModified() || Scene().GetModifiedFlag()) << "the edit set the modified flag: nothing to show here";

        CModalScript::Push(ModalKind::MessageBox, IDCANCEL);
        Command(ID_FILE_NEW);
        ASSERT_EQ(Boxes(), std::vector<std::string>{"Save changes to " + path + "?"});
        EXPECT_TRUE(e.kept()) << "Cancel lost the edit";
        EXPECT_EQ(doc->GetPathName(), path);

        CModalScript::Reset();
        CModalScript::Push(ModalKind::MessageBox, IDYES);
        CModalScript::Push(ModalKind::Dialog, IDCANCEL);  // the new project's setup
        Command(ID_FILE_NEW);
        EXPECT_EQ(Boxes().size(), 1u);
        EXPECT_TRUE(doc->GetPathName().empty());
        EXPECT_EQ(e.kept(), e.newKeeps) << "the new project and the old one's edit";

        ASSERT_NE(app->OpenDocumentFile(path.c_str()), nullptr);
        PumpWaitingMessages();
        EXPECT_TRUE(e.kept()) << "the saved file lacks the edit";
        EXPECT_FALSE(doc->WouldAskToSave()) << "a project just opened would ask";
    }
}

TEST_F(MainRoadTest, ShapesDrawnOnThreeFramesExportAsTheGifTheUserAskedFor)
{
    CopyShippedFiles(folder);
    Start(true);
    if (OnRealDisplay()) {
        frame->ShowWindow(SW_SHOWNORMAL);
        frame->MoveWindow(0, 0, 1280, 1000, TRUE);
        PumpUntil([] { return false; }, 500);
    }
    CSceneWnd* canvas = app->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    int width = 0, height = 0;
    Scene().GetCanvasSize(width, height);
    // Three shapes side by side across the middle of the empty project's canvas.
    const float y = height / 2.0f, r = width / 10.0f;
    const float xs[3] = {width * 0.2f, width * 0.5f, width * 0.8f};
    auto at = [&](float x, float dy = 0) { return OnCanvas(x, y + dy); };

    // Each shape in a colour of its own, so that the frames tell which shape they show.
    const DWORD colours[3] = {0xFFE03010u, 0xFF10C040u, 0xFF2040E0u};

    // 1. The rectangle tool's palette button, and a rectangle dragged from corner to corner.
    ASSERT_NE(PaletteButton(373), nullptr);
    PickFaceColour(colours[0]);
    Click(PaletteButton(373), Centre(PaletteButton(373)));
    ASSERT_EQ(GetCurrentToolResolved()->GetId(), 373);
    QueueDrag(canvas, {at(xs[0] - r, -r), at(xs[0], 0), at(xs[0] + r, r)});
    Deliver();
    ASSERT_EQ(Scene().GetObjectCount(), 2);  // the start-up painter and the rectangle

    // 2. Ctrl+F, then the ellipse from the rectangle button's sub-tool menu, dragged the same way.
    PressCtrl(Qt::Key_F);
    ASSERT_EQ(Frames().GetCount(), 2);
    ASSERT_EQ(Scene().GetCurFrame(), 1);
    HoldForSubTool(373, 1);
    ASSERT_EQ(GetCurrentToolResolved()->GetId(), 380);
    PickFaceColour(colours[1]);
    QueueDrag(canvas, {at(xs[1] - r, -r), at(xs[1], 0), at(xs[1] + r, r)});
    Deliver();
    ASSERT_EQ(Scene().GetObjectCount(), 3);

    // 3. Ctrl+F and a star in two drags: across its outer circle, then out to its inner radius.
    PressCtrl(Qt::Key_F);
    ASSERT_EQ(Frames().GetCount(), 3);
    HoldForSubTool(373, 2);
    ASSERT_EQ(GetCurrentToolResolved()->GetId(), 333);
    PickFaceColour(colours[2]);
    QueueDrag(canvas, {at(xs[2] - r), at(xs[2]), at(xs[2] + r)});
    QueueDrag(canvas, {at(xs[2], r / 2), at(xs[2], r / 2 + 1)});
    Deliver();
    ASSERT_EQ(Scene().GetObjectCount(), 4);
    const char* kinds[3] = {"Curver", "Elipse", "star"};
    for (int i = 0; i < 3; ++i) {
        CGraphObj* shape = Scene().GetObjectAt(i + 1);
        EXPECT_EQ(std::string(shape->GetTypeName()), kinds[i]) << i;
        EXPECT_EQ(shape->GetStartFrame(), i) << i;
        EXPECT_EQ(shape->GetEndFrame(), i + 1) << i;
    }

    // 4. The delays typed into the frame bar's delay field, frame by frame.
    for (int i = 0; i < 3; ++i) TypeDelay(i, (i + 1) * 10);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Frames().GetAt(i)->GetInfo().delay, (i + 1) * 10) << i;

    // 5. Ctrl+B: "Infinite loop" unticked with a click, and 3 typed as the loop count.
    AnswerDialog(IDOK, [this](CWnd* dialog) {
        CWnd* infinite = dialog->GetDlgItem(CGlobalInfoDlg::IDC_INFINITE);
        Click(infinite, Centre(infinite));
        auto* loop = dynamic_cast<CEditCtrl*>(dialog->GetDlgItem(CGlobalInfoDlg::IDC_LOOP));
        Click(&loop->m_edit, Centre(&loop->m_edit));
        Key(Qt::Key_End);
        for (int i = 0; i < 6; ++i) Key(Qt::Key_Backspace, "\b");
        Type("3");
    });
    PressCtrl(Qt::Key_B);
    ASSERT_EQ(Frames().loopCount, 4);

    // 6. File > Export Animation > GIF Animation, the save dialog answered with a new file.
    const std::string path = folder.File("road.gif");
    AnswerFile(path);
    ASSERT_TRUE(ChooseMenu({"&File", "&Export Animation...", "&GIF Animation"}));
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_TRUE(Boxes().empty());

    // giflib: three frames, the delays typed, and 2 repeats in the loop block.
    const Decoded d = Judge(path);
    EXPECT_EQ(d.frames, 3);
    EXPECT_EQ(d.delays, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(d.loops, 2);
    // In each frame the centre of that frame's shape has the shape's colour, and the same pixel in
    // the other frames has the background's.
    GiflibFile file(ReadAll(path));
    ASSERT_NE(file.gif, nullptr);
    auto colourAt = [&](int frameIndex, int x, int y) {
        // Frames may carry smaller rectangles over the previous one: compose as a viewer does.
        for (int k = frameIndex; k >= 0; --k) {
            const SavedImage& img = file.gif->SavedImages[k];
            const GifImageDesc& desc = img.ImageDesc;
            if (x < desc.Left || y < desc.Top || x >= desc.Left + desc.Width || y >= desc.Top + desc.Height) continue;
            const int index = img.RasterBits[(y - desc.Top) * desc.Width + (x - desc.Left)];
            GraphicsControlBlock gcb{};
            DGifSavedExtensionToGCB(file.gif, k, &gcb);
            if (index == gcb.TransparentColor) continue;
            return file.Table(k)[static_cast<std::size_t>(index)];
        }
        return DWORD(0xFFFFFFFF);
    };
    auto near = [](DWORD a, DWORD b) {
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 8) return false;
        return true;
    };
    const int gy = static_cast<int>(y);
    const DWORD background = colourAt(0, 1, 1);
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) {
            const DWORD c = colourAt(k, static_cast<int>(xs[i]), gy);
            if (k == i) {
                EXPECT_TRUE(near(c, colours[i])) << "shape " << i << std::hex << ": " << c;
            } else {
                EXPECT_EQ(c, background) << "shape " << i << " in frame " << k;
            }
        }
    // ImageMagick and gifsicle read the same.
    if (HaveTool(Magick("identify"))) {
        EXPECT_EQ(Shell(Magick("identify") + " -format '%T,' " + path), "10,20,30,");
        // ImageMagick counts plays: the loop block's 2 repeats make 3, the count the user entered.
        EXPECT_NE(Shell(Magick("identify") + " -verbose " + path + "[0]").find("Iterations: 3"), std::string::npos);
    }
    if (HaveTool("gifsicle")) {
        const std::string info = Shell("gifsicle --info " + path);
        EXPECT_NE(info.find("3 images"), std::string::npos) << info;
        EXPECT_NE(info.find("loop count 2"), std::string::npos) << info;
    }
    // Run by the test below on an X server: the screen after the export and the file go to the
    // folder it names.
    if (const char* shots = std::getenv("VEXALOOM_SCREENSHOT_DIR")) {
        frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpUntil([] { return false; }, 800);
        QPixmap shot = OnRealDisplay() && QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->grabWindow(0)
                                                                           : frame->Impl()->outer->grab();
        EXPECT_TRUE(shot.save(QString::fromStdString(std::string(shots) + "/main-window.png")));
        std::filesystem::copy_file(path, std::string(shots) + "/road.gif", std::filesystem::copy_options::overwrite_existing);
    }
}

// The same road once on a real X server: the test program runs it in a child process on a private
// Xvfb display, and the screenshot of the main window after the export and ImageMagick's montage
// of the exported frames are kept for a person to look at.
TEST(MainRoadOnXvfb, TheRunOnARealDisplayLeavesAScreenshotAndAMontage)
{
    using namespace child_process;
    if (FindProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed";
    CTestFolder folder;
    XvfbServer server;
    if (!server.Start(260, "1280x1024x24")) GTEST_SKIP() << "Xvfb did not start";
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const pid_t child = Spawn({self, "--gtest_filter=MainRoadTest.*"},
                              {"DISPLAY=" + server.Name(), "QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + folder.Path(),
                               "VEXALOOM_SCREENSHOT_DIR=" + folder.Path()},
                              folder.File("out.txt"), folder.File("err.txt"));
    ASSERT_GT(child, 0);
    const int code = WaitFor(child, 240000);
    server.Stop();
    auto text = [](const std::string& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    ASSERT_EQ(code, 0) << text(folder.File("out.txt")) << text(folder.File("err.txt"));
    const std::string shot = folder.File("main-window.png"), gif = folder.File("road.gif");
    ASSERT_TRUE(std::filesystem::exists(shot));
    EXPECT_GT(std::filesystem::file_size(shot), 10000u);
    ASSERT_TRUE(std::filesystem::exists(gif));
    const std::string montage = folder.File("frames.png");
    if (HaveTool(Magick("montage"))) {
        int status = 0;
        Shell(Magick("montage") + " " + gif + " -coalesce -tile 3x1 -geometry +4+4 -background gray " + montage, &status);
        EXPECT_EQ(status, 0);
        // Three frames side by side, each with its 4-pixel margins.
        const int frameWidth = std::atoi(Shell(Magick("identify") + " -format '%W' " + gif + "[0]").c_str());
        EXPECT_EQ(Shell(Magick("identify") + " -format '%w' " + montage), std::to_string(3 * (frameWidth + 8)));
    }
    if (const char* keep = std::getenv("VEXALOOM_KEEP_SCREENSHOT")) {
        std::filesystem::create_directories(keep);
        std::filesystem::copy_file(shot, std::string(keep) + "/main-window.png", std::filesystem::copy_options::overwrite_existing);
        if (std::filesystem::exists(montage))
            std::filesystem::copy_file(montage, std::string(keep) + "/frames.png", std::filesystem::copy_options::overwrite_existing);
    }
}

// An object's motion path is drawn from its keys as they are: an Align undone or redone while
// another frame is current leaves no node where the object was, and a one-frame object, with a
// single position, has no path to draw.
TEST_F(AppCommandsTest, TheMotionPathFollowsAnAlignUndoneAtAnotherFrame)
{
    Start();
    Frames().SetFrameCount(3, 0, 0);
    Scene().SetFrameRange(0, 3);
    CGraphObj* single = AddBlock(40, 30, 5, 1, 2);
    Scene().SetCurrentFrame(1, 1);
    Command(ID_ALIGN_LEFT);
    CGraphHandles& handles = *single->GetHandles();
    EXPECT_EQ(handles.MotionPathToDraw(), nullptr) << "one frame, one place: no path";
    Scene().SetCurrentFrame(0, 1);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(handles.MotionPathToDraw(), nullptr);
    ASSERT_EQ(handles.GetMotionPath().GetCount(), 1);
    EXPECT_EQ(handles.GetMotionPath().GetNode(0).point.x, single->TransformField().position.x + single->TransformField().anchor.x)
        << "the node stays where the object was before the undo";
    Command(ID_EDIT_REDO);
    handles.MotionPathToDraw();
    EXPECT_EQ(handles.GetMotionPath().GetNode(0).point.x, single->TransformField().position.x + single->TransformField().anchor.x);
}

// Right after a save, what changes nothing Save writes does not make File > New ask "Save
// changes?", though each sets the modified flag on its way or might: a pixel selection, the
// painter drawn again, a clip played and stopped, Global info and Project Setup closed with Ok
// as they opened. An edit after them that sets no flag still asks.
TEST_F(MainRoadTest, OnlyWhatSaveWouldWriteMakesTheProjectAsk)
{
    Start(true);
    Frames().SetFrameCount(4, 0, 0);
    Scene().SetFrameRange(0, 4);
    CGraphObj* block = AddBlock(40, 40, 10, 0, 4);
    block->GetTransform()->position = CFPoint(100, 60);
    block->SetFrame(3, 1);
    Scene().SetCurrentFrame(0, 1);
    PumpWaitingMessages();
    AnswerFile(folder.File("kept.anb"));
    Command(ID_FILE_SAVE_AS);
    CSkarvelDoc* doc = GetSkarvelDoc();
    ASSERT_FALSE(doc->WouldAskToSave());

    const struct {
        const char* what;
        std::function<void()> act;
    } steps[] = {
        {"a pixel selection", [&] { Command(ID_EDIT_SELECT_ALL); }},
        {"the painter drawn again", [&] { Scene().GetObjectAt(0)->Invalidate(1); }},
        {"a clip played and stopped", [&] {
             frame->PostMessage(WM_COMMAND, ID_PLAY_STOP, 0);
             Command(ID_PLAY_STOP);
         }},
        {"Global info closed with Ok", [&] {
             CModalScript::Push(ModalKind::Dialog, IDOK);
             Command(ID_EDIT_GLOBAL_INFO);
         }},
        {"Project Setup closed with Ok", [&] {
             CModalScript::Push(ModalKind::Dialog, IDOK);
             Command(ID_PROJECT_SETUP);
         }},
    };
    for (const auto& step : steps) {
        step.act();
        PumpWaitingMessages();
        EXPECT_FALSE(doc->WouldAskToSave()) << step.what;
    }
    CFrameInfo slower = Frames().GetAt(0)->GetInfo();
    slower.delay += 10;
    Frames().GetAt(0)->SetInfo(slower);
    EXPECT_TRUE(doc->WouldAskToSave()) << "the first frame's delay changed";
}
