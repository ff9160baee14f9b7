// The application started in the test process (offscreen, own folders, scripted boxes): the
// main window and its parts, the hooks, the document's New/Open/Save, printing, the editor
// modes and the panel commands.

#include "model/tests/ChangeEar.h"
#include "model/tests/FrameThumbnail.h"
#include "geometry/ArgbImage.h"
#include "geometry/CanvasWindow.h"
#include "geometry/ObjectTransform.h"
#include "gif/FrameCache.h"
#include "geometry/BezierPath.h"
#include "geometry/GLRenderer.h"
#include "model/Curver.h"
#include "model/CurrentDecoration.h"
#include "model/DecorationSet.h"
#include "model/Ellipse.h"
#include "model/FaceDecoration.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/FrameOperations.h"
#include "media/ImageFileWatcher.h"
#include "media/ImageObjectFromFile.h"

#include <QCoreApplication>
#include <QImage>
#include <QWheelEvent>

#include <chrono>
#include <thread>
#include "model/GraphObj.h"
#include "model/ImageObj.h"
#include "platform/tests/ChildProcess.h"
#include "model/Scene.h"
#include "model/SceneObserver.h"
#include "platform/Bitmap.h"
#include "platform/CmdUI.h"
#include "platform/CommonDialogs.h"
#include "platform/DC.h"
#include "platform/DataFile.h"
#include "platform/DocTemplate.h"
#include "platform/Menu.h"
#include "platform/ModalScript.h"
#include "platform/Profile.h"
#include "platform/QtBridge.h"
#include "platform/WorkArea.h"
#include "platform/ScrollBar.h"
#include "platform/TestFolder.h"
#include "platform/ToolBar.h"
#include "panels/BmpBtn.h"
#include "panels/AddFramesDlg.h"
#include "panels/FrameBar.h"
#include "panels/FrameStrip.h"
#include "panels/ObjectListWnd.h"
#include "panels/TCItem.h"
#include "panels/TimeLinePanel.h"
#include "panels/ToolDockBar.h"
#include "tools/ToolManager.h"
#include "shell/MainFrm.h"
#include "shell/tests/EmptyProject.h"
#include "panels/AttributePanel.h"
#include "panels/EffectPage.h"
#include "panels/EffectSettingsPage.h"
#include "panels/GraphTableCtrl.h"
#include "panels/ParticleDlg.h"
#include "fx3d/ParticleEffect.h"
#include "model/StepFreeEdit.h"
#include "panels/TransformPage.h"
#include "shell/tests/ProgramRun.h"
#include "shell/MarqueeStatusBar.h"
#include "panels/PaneSplitterWnd.h"
#include "shell/PrintPlacement.h"
#include "shell/PrintPreviewView.h"
#include "shell/BrowserPreviewView.h"
#include "panels/SliderCtrlEdit.h"
#include "geometry/ValueControl.h"
#include "shell/AppCommands.h"
#include "shell/CanvasHostWnd.h"
#include "shell/RulerSplitter.h"
#include "shell/RulerView.h"
#include "geometry/ViewTransform.h"
#include "shell/SceneWnd.h"
#include "shell/ShellServices.h"
#include "shell/SkarvelDoc.h"
#include "shell/LoadSampleDlg.h"
#include "shell/ProjectReplacement.h"
#include "platform/FileDialog.h"
#include "platform/FullPath.h"
#include "platform/HomeFolder.h"
#include "shell/SkarvelView.h"
#include "shell/SplashWnd.h"
#include "panels/SpliteView.h"
#include "geometry/StatusReport.h"
#include "geometry/StatusText.h"
#include "shell/VexaloomApp.h"
#include "tools/ToolPaletteDlg.h"
#include "tools/ToolWindows.h"

#include "platform/WndImpl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolTip>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <gif_lib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Records every command that reaches the application's command route.
class TestApp : public CVexaloomApp {
public:
    std::vector<UINT> commands;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override
    {
        if (nCode == CN_COMMAND && !pHandlerInfo) commands.push_back(nID);
        // The check a menu item or key makes before its command is routed.
        if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI) && dynamic_cast<CTestCmdUI*>(static_cast<CCmdUI*>(pExtra)))
            offered.push_back(nID);
        return CVexaloomApp::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    int Count(UINT id) const { return static_cast<int>(std::count(commands.begin(), commands.end(), id)); }
    int Offered(UINT id) const { return static_cast<int>(std::count(offered.begin(), offered.end(), id)); }
    std::vector<UINT> offered;
};

struct ShellAppTest : ::testing::Test {
    CTestFolder folder;
    std::unique_ptr<TestApp> app;
    CMainFrame* frame = nullptr;

    void SetUp() override { ResetProgramState(); }
    void Start()
    {
        ASSERT_TRUE(StartProgram(app));
        frame = app->GetMainFrame();
        ASSERT_NE(frame, nullptr);
        PumpUntil([] { return false; }, 30);
        EmptyTheStartingProject();
    }
    void Close()
    {
        if (app && app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        PumpWaitingMessages();
        frame = nullptr;
    }
    void TearDown() override
    {
        frame = nullptr;
        StopProgram(app);
    }
    std::vector<std::string> Boxes() const
    {
        std::vector<std::string> texts;
        for (const ModalRecord& r : CModalScript::Records(ModalKind::MessageBox)) texts.push_back(r.text);
        return texts;
    }
    // Runs the command's handler through the frame's route, as the View menu's own toggles need
    // even while their item is greyed (whether a greyed item runs is the command table's test).
    void Command(UINT id)
    {
        frame->OnCmdMsg(id, static_cast<int>(CN_COMMAND), nullptr, nullptr);
        PumpWaitingMessages();
    }
};

// ---- start-up -------------------------------------------------------------------------------

TEST_F(ShellAppTest, StartUpBuildsTheMainWindowWithItsPartsAndWarnsOnceAboutTheDisplay)
{
    Start();
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "This program need 32 bit Color quality and 1024  X 768  display mode, Change your computer "
                        "display mode to  this Mode!");
    EXPECT_TRUE(frame->IsWindowVisible());
    EXPECT_EQ(app->GetEditorMode(), kEditMode);
    EXPECT_EQ(frame->GetStatusBar().GetPaneText(1), "Canvas Zoom ( 100% )");
    EXPECT_EQ(frame->GetStatusBar().GetCount(), 6);
    EXPECT_NE(frame->GetWindowText().find("Vexaloom"), std::string::npos);
    // Two rows: the editor view with its toolbar and the canvas host, and the lower pane.
    CPaneSplitterWnd* splitter = frame->GetMainSplitter();
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->GetRowCount(), 2);
    EXPECT_NE(dynamic_cast<CSkarvelView*>(splitter->GetView(0, 0)), nullptr);
    EXPECT_NE(dynamic_cast<CSpliteView*>(splitter->GetView(1, 0)), nullptr);
    CToolBar* toolBar = frame->GetEditorToolBar();
    ASSERT_NE(toolBar, nullptr);
    EXPECT_EQ(toolBar->GetCount(), 32); // 26 buttons and 6 separators
    EXPECT_EQ(toolBar->GetButtonStyle(toolBar->CommandToIndex(ID_EDIT_MODE)) & TBBS_CHECKGROUP, TBBS_CHECKGROUP);
    EXPECT_EQ(app->GetEditorView()->GetCurrentChild(), app->GetCanvasHost());
    ASSERT_NE(app->GetCanvas(), nullptr);
    EXPECT_EQ(GetScene().GetCanvas(), app->GetCanvas());
    EXPECT_EQ(app->GetCanvas()->GetWindowText(), "Scene");
    ASSERT_NE(app->GetToolBarWnd(), nullptr);
    EXPECT_TRUE(app->GetToolBarWnd()->IsWindowVisible());
    EXPECT_EQ(app->GetToolBarWnd()->GetDlgCtrlID(), 2448);
    EXPECT_EQ(frame->GetControlBar(2448), app->GetToolBarWnd());
    // The menu bar carries the registries.
    CMenu* bar = frame->GetMenu();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetMenuString(4, MF_BYPOSITION), "Effe&ct");
    EXPECT_NE(bar->GetSubMenu(4)->GetSubMenu(2)->GetMenuItemID(0), 32854u);
    EXPECT_EQ(GetScene().GetModifiedFlag(), 0);
    // The transform page, built with the panel, can open the predefined key frames for the
    // selected object.
    ASSERT_NE(GetAttributePanel(), nullptr);
    CTransformPage* transform = GetAttributePanel()->GetTransformPage();
    ASSERT_NE(transform, nullptr);
    CWnd* predefined = transform->GetDlgItem(static_cast<int>(CTransformPage::kPredefined));
    ASSERT_NE(predefined, nullptr);
    auto ellipse = std::make_unique<CEllipse>();
    ellipse->SetSelected(1);
    ellipse->SetFrameRange(0, 1);
    GetScene().AddObject(std::move(ellipse));
    GetScene().UpdateAllViews(nullptr, ChangeKind::Selection);
    EXPECT_TRUE(predefined->IsWindowEnabled()) << "\"Predefined Effects\" is greyed";
}

// Records the progress line each time the splash paints it.
class SplashLines : public QObject {
public:
    std::vector<std::string> lines;
    bool eventFilter(QObject* object, QEvent* e) override
    {
        CSplashWnd* splash = CSplashWnd::GetSplash();
        if (e->type() == QEvent::Paint && splash && splash->GetSafeHwnd() && object == AfxClientWidget(splash->GetSafeHwnd())) {
            const std::string line = splash->GetDlgItemText(IDC_SPLASH_PROGRESS);
            if (!line.empty() && (lines.empty() || lines.back() != line)) lines.push_back(line);
        }
        return false;
    }
};

// A file named on the command line that cannot be read is reported, and the program stays
// with its empty, untitled project, as when the file is opened from the menu.
TEST_F(ShellAppTest, AFileOnTheCommandLineThatCannotBeOpenedLeavesTheProgramRunning)
{
    const std::string bad = folder.File("damaged.anb");
    std::ofstream(bad, std::ios::binary) << "not a project at all";
    InstallButtonPictures();
    TurnOffObjectsWizard();
    app = std::make_unique<TestApp>();
    app->m_bQuietStart = TRUE;
    app->m_arguments = {"vexaloom", bad};
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    CModalScript::Push(ModalKind::Dialog, IDCANCEL);
    ASSERT_TRUE(app->InitInstance());
    frame = app->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    const std::vector<std::string> boxes = Boxes();
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), "Load File " + bad + " Error!\nnot a project file, or a damaged one"), boxes.end());
    EXPECT_TRUE(frame->IsWindowVisible());
    ASSERT_NE(GetSkarvelDoc(), nullptr);
    EXPECT_EQ(GetSkarvelDoc()->GetPathName(), "");
    EXPECT_EQ(GetScene().GetFrameList()->GetCount(), 1);
}

TEST_F(ShellAppTest, StartUpPaintsEachProgressLineOnTheSplashInTurn)
{
    SplashLines painted;
    EnsureQtApplication();
    qApp->installEventFilter(&painted);
    InstallButtonPictures();
    app = std::make_unique<TestApp>();
    app->m_bQuietStart = FALSE;
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    CModalScript::Push(ModalKind::Dialog, IDCANCEL);
    const BOOL started = app->InitInstance();
    qApp->removeEventFilter(&painted);
    ASSERT_TRUE(started);
    const std::vector<std::string> all = {"Initialize Editor Window", "Initialize Color and Texture Window",
                                          "Initialize Favoration Style Window", "Initialization Ok"};
    // However long start-up took, the splash closes only once the message loop runs.
    CSplashWnd* splash = CSplashWnd::GetSplash();
    ASSERT_TRUE(splash);
    EXPECT_EQ(painted.lines, all);
    splash->DestroyWindow();
}

TEST_F(ShellAppTest, FunctionKeysActOnTheirFirstKeyDownOnly)
{
    Start();
    // F5 plays for real: once through, so that the run goes on.
    GetScene().GetSystemSet().playLoop = 0;
    CWnd* canvas = app->GetCanvas();
    canvas->SetFocus();
    const struct {
        int key;
        UINT command;
    } keys[] = {{VK_F2, ID_EDIT_MODE},          {VK_F3, ID_PREVIEW_MODE},       {VK_F4, ID_BROWSER_MODE},
                {VK_F5, ID_PLAY_STOP},          {VK_F6, ID_CAPTURE_DESKTOP},    {VK_F7, ID_CAPTURE_WINDOW},
                {VK_F8, ID_CAPTURE_REGION},     {VK_F9, ID_TIMELINE_FRAMEEDITOR}, {VK_F10, ID_CONVERT_TO_PAINTER},
                {VK_F11, ID_RECORD_SCREEN},     {VK_F12, ID_NEW_EMPTY_PAINTER}};
    // Real key input, as Qt delivers it to the window that has the focus.
    auto send = [&](QEvent::Type type, int key, bool repeat, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : frame->Impl()->outer.data();
        QKeyEvent event(type, key, modifiers, QString(), repeat);
        QApplication::sendEvent(target, &event);
    };
    for (const auto& k : keys) {
        app->commands.clear();
        app->offered.clear();
        // Held down: the first key-down, three auto-repeats, then the key-up.
        send(QEvent::KeyPress, Qt::Key_F1 + (k.key - VK_F1), false);
        for (int i = 0; i < 3; ++i) send(QEvent::KeyPress, Qt::Key_F1 + (k.key - VK_F1), true);
        send(QEvent::KeyRelease, Qt::Key_F1 + (k.key - VK_F1), false);
        // A release offered again (the key is already up by then) is no key-down either.
        send(QEvent::KeyRelease, Qt::Key_F1 + (k.key - VK_F1), false);
        PumpWaitingMessages();
        PumpWaitingMessages();
        // Once, whether or not its command is enabled now (a greyed one then does nothing).
        EXPECT_EQ(app->Offered(k.command), 1) << "key " << k.key;
        // F9 toggled the lower pane: put it back for the next key.
        if (k.key == VK_F9) {
            EXPECT_FALSE(frame->IsSecondPaneShown());
            Command(ID_TIMELINE_FRAMEEDITOR);
            EXPECT_TRUE(frame->IsSecondPaneShown());
        }
    }
    // Other keys do nothing here, nor does Shift+F10, the keyboard's context-menu key.
    app->commands.clear();
    app->offered.clear();
    send(QEvent::KeyPress, Qt::Key_F1, false);
    send(QEvent::KeyRelease, Qt::Key_F1, false);
    // Shift+F10 as a keyboard sends it: the F10 events carry Shift.
    send(QEvent::KeyPress, Qt::Key_Shift, false, Qt::ShiftModifier);
    send(QEvent::KeyPress, Qt::Key_F10, false, Qt::ShiftModifier);
    send(QEvent::KeyRelease, Qt::Key_F10, false, Qt::ShiftModifier);
    send(QEvent::KeyRelease, Qt::Key_Shift, false);
    PumpWaitingMessages();
    EXPECT_TRUE(app->commands.empty());
    EXPECT_EQ(app->Offered(ID_CONVERT_TO_PAINTER), 0);
}

class WheelWindow : public CWnd {
public:
    int wheels = 0;
protected:
    afx_msg LRESULT OnWheel(WPARAM, LPARAM)
    {
        ++wheels;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(WheelWindow, CWnd)
    ON_MESSAGE(WM_MOUSEWHEEL, OnWheel)
END_MESSAGE_MAP()

POINT CentreOnScreen(CWnd* w)
{
    CRect rc;
    w->GetWindowRect(&rc);
    return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

// A failure the user acknowledges in a box, met in the middle of a render on a worker thread
// (an unreadable wipe mask during an export): the box opens on the UI thread once the work is
// left, once per file, and the status bar is left alone.
TEST_F(ShellAppTest, AFileErrorMetWhileRenderingOpensItsBoxOnceOnTheUiThread)
{
    Start();
    ResetFileErrorReports();
    CModalScript::Reset();
    SetStatusText("");
    const std::string path = folder.File("Wipe/Damaged.png");
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) ReportFileErrorBoxOnce(path, CouldNotReadText(path));
    });
    worker.join();
    EXPECT_TRUE(Boxes().empty()) << "no box inside the work";
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    PumpWaitingMessages();
    EXPECT_EQ(Boxes(), std::vector<std::string>{path + " could not read!"});
    EXPECT_EQ(GetStatusText(), "");
    ResetFileErrorReports();
}

TEST_F(ShellAppTest, TheWheelIsPostedToTheWindowUnderTheCursorExceptScrollBarsAndComboBoxes)
{
    Start();
    WheelWindow other;
    ASSERT_TRUE(other.CreateEx(0, "AfxWnd", "", WS_CHILD | WS_VISIBLE, RECT{10, 10, 110, 110}, app->GetCanvas(), 77));
    CScrollBar scroll;
    ASSERT_TRUE(scroll.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, RECT{150, 10, 170, 200}, app->GetCanvas(), 78));
    PumpUntil([] { return false; }, 30);
    ASSERT_EQ(CWnd::WindowFromPoint(CentreOnScreen(&other)), &other);

    auto wheelOver = [&](CWnd* under) {
        MOUSEHOOKSTRUCT data;
        data.pt = CentreOnScreen(under);
        data.hwnd = frame->m_hWnd; // the window the message was sent to
        data.mouseData = static_cast<DWORD>(MAKEWPARAM(0, 120));
        ResetMessageQueue();
        app->OnHookMouse(WM_MOUSEWHEEL, &data);
        return GetQueuedMessageCount();
    };
    EXPECT_EQ(wheelOver(&scroll), 0);
    EXPECT_EQ(scroll.GetClassName(), "ScrollBar");
    EXPECT_EQ(wheelOver(&other), 1);
    PumpWaitingMessages();
    EXPECT_EQ(other.wheels, 1);
    // The wheel as the toolkit hands it over, turned over the window while the main window has
    // the focus (the favourites strip of the colour window is such a window): it reaches it.
    frame->SetFocus();
    ASSERT_EQ(::GetFocus(), frame->m_hWnd);
    if (QWidget* widget = AfxClientWidget(other.m_hWnd)) {
        const POINT centre = CentreOnScreen(&other);
        QWheelEvent turned(QPointF(50, 50), QPointF(centre.x, centre.y), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                           Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(widget, &turned);
    }
    PumpWaitingMessages();
    EXPECT_EQ(other.wheels, 2) << "a wheel turned over a window without the focus did not reach it";
    // Over the canvas it zooms one step and takes the focus.
    int steps = 0;
    bool in = false;
    GetShellServices().zoomCanvasStep = [&](bool zoomIn) { ++steps, in = zoomIn; };
    frame->SetFocus();
    RECT canvasRect;
    app->GetCanvas()->GetWindowRect(&canvasRect);
    MOUSEHOOKSTRUCT data;
    data.pt = POINT{canvasRect.right - 5, canvasRect.bottom - 5};
    data.hwnd = frame->m_hWnd;
    data.mouseData = static_cast<DWORD>(MAKEWPARAM(0, static_cast<WORD>(-120)));
    ResetMessageQueue();
    app->OnHookMouse(WM_MOUSEWHEEL, &data);
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(in);
    EXPECT_EQ(GetQueuedMessageCount(), 0);
    EXPECT_EQ(CWnd::GetFocus(), app->GetCanvas());
    scroll.DestroyWindow();
    other.DestroyWindow();
}

class StubObject : public CGraphObj {
public:
    explicit StubObject(const std::string& type, std::string file = {}) : path(std::move(file)) { m_typeName = type; }
    std::string path;
};

TEST_F(ShellAppTest, PositionTextOnlyOverTheCanvasForAnEditableObjectWithAnImage)
{
    Start();
    auto object = std::make_unique<StubObject>("Painter");
    object->SetSelected(1);
    object->SetFrameRange(0, 1);
    CGraphObj* current = object.get();
    GetScene().AddObject(std::move(object));
    ASSERT_EQ(GetScene().GetCurrentObject(), current);
    bool editable = true, hasImage = true;
    GetShellServices().canEditObject = [&](CGraphObj*) { return editable; };
    GetShellServices().renderedImageRect = [&](CGraphObj*, RECT& r) {
        r = RECT{40, 30, 140, 130};
        return hasImage;
    };
    CWnd* canvas = app->GetCanvas();
    auto moveTo = [&](int x, int y) {
        SetStatusText("-");
        POINT p{x, y};
        canvas->ClientToScreen(&p);
        MOUSEHOOKSTRUCT data;
        data.pt = p;
        data.hwnd = canvas->m_hWnd;
        app->OnHookMouse(WM_MOUSEMOVE, &data);
        return GetStatusText();
    };
    // The canvas point goes back through the object's transform, then from the image's corner.
    auto expected = [&](int x, int y, int left, int top) {
        CFPoint p(static_cast<float>(x), static_cast<float>(y));
        if (CObjectTransform* t = current->GetTransform()) p = t->MapFPoint(p, true);
        return "Position:(" + std::to_string(static_cast<int>(p.x - static_cast<float>(left))) + "," +
               std::to_string(static_cast<int>(p.y - static_cast<float>(top))) + ")";
    };
    EXPECT_EQ(moveTo(50, 45), expected(50, 45, 40, 30));
    // Above and left of the image the values are negative.
    GetShellServices().renderedImageRect = [&](CGraphObj*, RECT& r) {
        r = RECT{5000, 6000, 5100, 6100};
        return hasImage;
    };
    const std::string negative = moveTo(10, 5);
    EXPECT_EQ(negative, expected(10, 5, 5000, 6000));
    EXPECT_EQ(negative.find("Position:(-"), 0u);
    EXPECT_NE(negative.find(",-"), std::string::npos);
    editable = false;
    EXPECT_EQ(moveTo(50, 45), "-");
    editable = true;
    hasImage = false;
    EXPECT_EQ(moveTo(50, 45), "-");
    hasImage = true;
    // Over another window: nothing.
    SetStatusText("-");
    MOUSEHOOKSTRUCT data;
    data.pt = CentreOnScreen(frame->GetEditorToolBar());
    data.hwnd = frame->m_hWnd;
    app->OnHookMouse(WM_MOUSEMOVE, &data);
    EXPECT_EQ(GetStatusText(), "-");
    GetScene().SelectNone();
    EXPECT_EQ(moveTo(50, 45), "-");
}

// The program's own services, no stand-ins: over a painter with a painting tool chosen the
// status bar tells where the pointer is in the picture.
TEST_F(ShellAppTest, ThePositionShowsOverAPainterWithAPaintingToolChosen)
{
    Start();
    GetScene().SetCanvasSize(200, 150);
    CreateEmptyPainter(GetScene().GetCurFrame(), 0);
    CToolManager& tools = GetScene().GetToolManager();
    tools.SelectTool(tools.IndexOfTool(310));
    CWnd* canvas = app->GetCanvas();
    canvas->RedrawWindow();
    PumpWaitingMessages();
    CGraphObj* painter = GetScene().GetCurrentObject();
    ASSERT_NE(painter, nullptr);
    ASSERT_NE(painter->GetImage(), nullptr) << "the painter is drawn on the canvas";
    SetStatusText("-");
    CRect client;
    canvas->GetClientRect(&client);
    POINT p = client.CenterPoint();
    canvas->ClientToScreen(&p);
    MOUSEHOOKSTRUCT data;
    data.pt = p;
    data.hwnd = canvas->m_hWnd;
    app->OnHookMouse(WM_MOUSEMOVE, &data);
    EXPECT_EQ(GetStatusText().rfind("Position:(", 0), 0u) << GetStatusText();
}

// A finished job's text stays until the user acts: a click anywhere or a key takes it away, a
// lone modifier key or a pointer move does not.
TEST_F(ShellAppTest, AFinishedJobsTextGoesAtTheNextClickOrKey)
{
    Start();
    CWnd* strip = GetThumbnailStripWindow();
    ASSERT_NE(strip, nullptr);
    const struct {
        const char* what;
        CWnd* window;
        UINT message;
        WPARAM wParam;
        bool goes;
    } cases[] = {{"a thumbnail click", strip, WM_LBUTTONDOWN, MK_LBUTTON, true},
                 {"a canvas click", app->GetCanvas(), WM_LBUTTONDOWN, MK_LBUTTON, true},
                 {"a right click", app->GetToolBarWnd(), WM_RBUTTONDOWN, MK_RBUTTON, true},
                 {"a key", app->GetCanvas(), WM_KEYDOWN, 'A', true},
                 {"Shift alone", app->GetCanvas(), WM_KEYDOWN, VK_SHIFT, false},
                 {"a move", strip, WM_MOUSEMOVE, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetStatusText("Export GIF finished");
        MSG msg{};
        msg.hwnd = c.window->m_hWnd;
        msg.message = c.message;
        msg.wParam = c.wParam;
        msg.lParam = MAKELPARAM(5, 5);
        app->PreTranslateMessage(&msg);
        const std::string shown = frame->GetStatusBar().GetPaneText(0);
        EXPECT_EQ(shown == "Export GIF finished", !c.goes) << shown;
    }
}

namespace {

// The first bitmap button under the window, depth first, that is not checked.
CBmpBtn* FindPlainBmpBtn(CWnd* window)
{
    for (CWnd* child : window->GetChildren()) {
        if (auto* button = dynamic_cast<CBmpBtn*>(child); button && !button->GetCheck() && button->IsWindowVisible())
            return button;
        if (CBmpBtn* found = FindPlainBmpBtn(child)) return found;
    }
    return nullptr;
}

} // namespace

TEST_F(ShellAppTest, TheMouseHookTakesTheHoverLookFromABitmapButtonThePointerLeft)
{
    Start();
    CBmpBtn* button = FindPlainBmpBtn(app->GetToolBarWnd());
    ASSERT_NE(button, nullptr) << "the tool palette's buttons are bitmap buttons";
    POINT inside = CentreOnScreen(button);
    SetCursorPos(inside.x, inside.y);
    POINT client = inside;
    button->ScreenToClient(&client);
    button->PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
    PumpWaitingMessages();
    ASSERT_EQ(CBmpBtn::GetHotButton(), button);
    ASSERT_EQ(button->m_hoverEdgeDrawn, 1);

    // The pointer moves on over the main window: the hook redraws the button plain.
    MOUSEHOOKSTRUCT data;
    data.pt = CentreOnScreen(frame->GetEditorToolBar());
    data.hwnd = frame->m_hWnd;
    SetCursorPos(data.pt.x, data.pt.y);
    app->OnHookMouse(WM_MOUSEMOVE, &data);
    PumpWaitingMessages();
    EXPECT_EQ(button->m_hoverEdgeDrawn, 0);
}

// A user who rests the pointer on a palette button learns there what it does and how its group
// is found, even while another window (a floating panel, another program) has the keyboard.
TEST_F(ShellAppTest, ARestingPointerShowsAPaletteButtonsTooltipWhileAnotherWindowIsActive)
{
    Start();
    CToolPaletteDlg* palette = GetToolPaletteWnd();
    ASSERT_NE(palette, nullptr);
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, "AfxWnd", "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 700, 500, 200, 100, nullptr, 0));
    QWidget* otherWidget = AfxClientWidget(other.m_hWnd);
    ASSERT_NE(otherWidget, nullptr);
    QApplication::setActiveWindow(otherWidget->window());
    ASSERT_TRUE(PumpUntil([&] { return otherWidget->window()->isActiveWindow(); }, 5000));

    const struct {
        int id;
        const char* tip;
    } cases[] = {
        {373, "Create rectangle object,press shift key to create square"},
        {1164, "Fill selection area with the optional color"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        QWidget* button = AfxClientWidget(palette->GetToolButton(c.id)->m_hWnd);
        ASSERT_NE(button, nullptr);
        // What the window system delivers as the pointer comes to rest over the button.
        const QPoint at(3, 3);
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(button->mapToGlobal(at)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QSpontaneKeyEvent::setSpontaneous(&move);
        qApp->notify(button, &move);
        EXPECT_TRUE(PumpUntil([&] { return QToolTip::isVisible() && QToolTip::text().toStdString() == c.tip; }, 5000))
            << "the tooltip shows \"" << QToolTip::text().toStdString() << "\"";
    }
    QToolTip::hideText();
    other.DestroyWindow();
}

// The File menu opened and its items highlighted: each shows its prompt in the status bar in
// place of a finished job's text, a submenu's own item none, and closing the menu brings back
// the idle text.
TEST_F(ShellAppTest, AHighlightedMenuItemShowsItsPromptAndClosingTheMenuTheIdleText)
{
    Start();
    SetStatusText("Export GIF finished");
    auto* main = qobject_cast<QMainWindow*>(AfxClientWidget(frame->m_hWnd)->window());
    ASSERT_NE(main, nullptr);
    QMenu* file = main->menuBar()->actions().value(0) ? main->menuBar()->actions().value(0)->menu() : nullptr;
    ASSERT_NE(file, nullptr);
    file->popup(main->mapToGlobal(QPoint(10, 30)));
    ASSERT_TRUE(PumpUntil([&] { return file->isVisible(); }, 5000));
    const auto item = [&](const QString& text) -> QAction* {
        for (QAction* a : file->actions())
            if (a->text().remove(QLatin1Char('&')) == text) return a;
        return nullptr;
    };
    const struct {
        const char* item;
        const char* status;
    } cases[] = {
        {"New", "Create a new project"},
        {"Open...", "Open a project"},
        {"Import", ""},
        {"Save", "Save the project"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        QAction* action = item(QString::fromUtf8(c.item));
        ASSERT_NE(action, nullptr);
        file->setActiveAction(action);
        EXPECT_EQ(GetStatusText(), c.status);
    }
    file->hide();
    PumpWaitingMessages();
    EXPECT_EQ(GetStatusText(), "Ready");
}

TEST_F(ShellAppTest, RecordDynamicChangeTogglesTheSwitchAndShowsItsCheck)
{
    Start();
    SetDynamicRecord(0);
    // Ctrl+Enter and the toolbar's check box reach the main frame before the application's own
    // entry, which does nothing.
    frame->SendMessage(WM_COMMAND, ID_RECORD_DYNAMIC_KEYS, 0);
    EXPECT_EQ(IsDynamicRecord(), 1);
    CTestCmdUI ui;
    ui.m_nID = ID_RECORD_DYNAMIC_KEYS;
    frame->OnCmdMsg(ID_RECORD_DYNAMIC_KEYS, static_cast<int>(CN_UPDATE_COMMAND_UI), &ui, nullptr);
    EXPECT_TRUE(ui.m_bChecked);
    frame->SendMessage(WM_COMMAND, ID_RECORD_DYNAMIC_KEYS, 0);
    EXPECT_EQ(IsDynamicRecord(), 0);
    frame->OnCmdMsg(ID_RECORD_DYNAMIC_KEYS, static_cast<int>(CN_UPDATE_COMMAND_UI), &ui, nullptr);
    EXPECT_FALSE(ui.m_bChecked);
}

TEST_F(ShellAppTest, TheCanvasTakesThePlacementKeptUnderScene)
{
    // Without a record the canvas shows; a record that says hidden keeps it hidden.
    Start();
    EXPECT_TRUE(app->GetCanvas()->IsWindowVisible());
    frame = nullptr;
    StopProgram(app);

    BYTE record[20] = {};
    record[8] = 100;  // right
    record[12] = 80;  // bottom; the shown flag (last word) stays 0
    ASSERT_TRUE(SaveDataFile("Scene", record, 20));
    Start();
    EXPECT_EQ(app->GetCanvas()->GetWindowText(), "Scene");
    EXPECT_FALSE(app->GetCanvas()->IsWindowVisible());
    CTestCmdUI ui;
    ui.m_nID = ID_VIEW_CANVAS;
    ui.m_bChecked = TRUE;
    frame->OnCmdMsg(ID_VIEW_CANVAS, static_cast<int>(CN_UPDATE_COMMAND_UI), &ui, nullptr);
    EXPECT_FALSE(ui.m_bChecked);
}

TEST_F(ShellAppTest, NewObjectsStartFromOneBlackFaceAndTheSetIsKeptAtExit)
{
    // Whatever an earlier run in this process left, start-up brings back the starting set.
    GetCurrentDecoration().DeleteAll();
    Start();
    auto curve = std::make_unique<CCurver>();
    ASSERT_EQ(curve->GetDecorations().GetCount(), 1);
    auto* face = dynamic_cast<CFaceDecoration*>(curve->GetDecorations().GetAt(0));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->fill.color & 0xFFFFFFu, 0u);
    frame = nullptr;
    StopProgram(app);
    std::vector<BYTE> record;
    EXPECT_TRUE(LoadDataFile(kCurrentDecorationRecord, record));
    EXPECT_FALSE(record.empty());
}

// The canvas's selection outline ticks every 100 ms all the time, and every tick brings an idle
// call: ticks do not hold the thumbnails back, only the user's input does. The first idle call
// more than 100 ms after a key renders, whatever came between.
TEST_F(ShellAppTest, TimerTicksDoNotHoldTheThumbnailsBackOnlyTheUsersInputDoes)
{
    Start();
    int rendered = 0;
    GetShellServices().renderStaleThumbnails = [&] { return ++rendered, 1; };
    MSG key{};
    key.hwnd = app->GetCanvas()->m_hWnd;
    key.message = WM_KEYDOWN;
    app->PreTranslateMessage(&key);
    EXPECT_FALSE(app->IdleRender(500000));
    EXPECT_FALSE(app->IdleRender(500095));
    EXPECT_TRUE(app->IdleRender(500190));
    app->PreTranslateMessage(&key);
    EXPECT_FALSE(app->IdleRender(500285));
    EXPECT_FALSE(app->IdleRender(500380));
    EXPECT_TRUE(app->IdleRender(500475));
    EXPECT_EQ(rendered, 2);
}

// Once the user pauses, the strip catches up in idle calls that follow each other closely, not
// one thumbnail per pause; the user's next input ends the run until the next pause.
TEST_F(ShellAppTest, AfterAPauseTheStripCatchesUpInBackToBackIdleCallsUntilInputComes)
{
    Start();
    int stale = 13;
    GetShellServices().renderStaleThumbnails = [&] {
        const int n = std::min(stale, 4);
        stale -= n;
        return n;
    };
    EXPECT_FALSE(app->IdleRender(600000));
    for (std::uint32_t t : {600150u, 600151u, 600152u, 600153u}) EXPECT_TRUE(app->IdleRender(t)) << t;
    EXPECT_EQ(stale, 0);
    EXPECT_FALSE(app->IdleRender(600154)) << "nothing left: the run ends";

    stale = 13;
    EXPECT_TRUE(app->IdleRender(600300));
    MSG move{};
    move.hwnd = app->GetCanvas()->m_hWnd;
    move.message = WM_MOUSEMOVE;
    app->PreTranslateMessage(&move);
    EXPECT_FALSE(app->IdleRender(600301)) << "the pointer moved: rendering waits for a pause";
    EXPECT_EQ(stale, 9);
    EXPECT_TRUE(app->IdleRender(600420));
}

namespace {

// The program's own message loop for a while: each message is handed out as the loop hands it
// out (the user's input through PreTranslateMessage), and after it the idle calls follow while
// no message waits and the last one asked for more; then the loop waits for the next message.
// Returns once `done` holds after a round of idle calls, false at the deadline.
bool RunLoopUntil(CVexaloomApp& app, const std::function<bool()>& done, int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool handled = true;
    for (;;) {
        MSG msg{};
        if (handled) {
            LONG idle = 0;
            while (!::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) && app.OnIdle(idle++)) {
            }
        }
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        handled = ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) != 0;
        if (handled) {
            if (!app.PreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
        } else {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 2);
        }
    }
}


bool CloseColours(long a, long b)
{
    for (int shift : {0, 8, 16})
        if (std::abs(((a >> shift) & 0xFF) - ((b >> shift) & 0xFF)) > 6) return false;
    return true;
}

}  // namespace

// Six frames showing four pictures of their own colours, three of them over two frames each. Round
// after round the user adds blank frames (Frame > Add Multiple Blank Frames), moves the current
// frame down and up with the frame bar's buttons, duplicates it, clicks another thumbnail, and
// undoes and redoes with Ctrl+Z and Ctrl+Y, at a user's quickest pace: the program's own loop
// runs between the steps, and after every step each frame's thumbnail shows that frame's picture
// (or nothing for a blank frame) within 300 ms, while timers tick. The pictures' frame ranges
// say what each frame shows.
TEST_F(ShellAppTest, EveryThumbnailShowsItsFrameWithin300MsOfEachFrameEditUndoAndRedo)
{
    Start();
    EmptyTheStartingProject(240, 180);
    CScene& scene = GetScene();
    CFrameList& frames = *scene.GetFrameList();
    frames.SetFrameCount(6, 0, 0);
    scene.SetFrameRange(0, 6);
    // Three pictures of two frames each, which stay where they are when frames move beside
    // them, and one over the second frame that goes with its frame.
    const long colours[4] = {0xE02020, 0x20B040, 0x2040E0, 0xE0C020};
    const int ranges[4][2] = {{0, 2}, {2, 4}, {4, 6}, {1, 2}};
    std::map<std::string, long> colourOfFile;
    for (int i = 0; i < 4; ++i) {
        QImage picture(240, 180, QImage::Format_RGB32);
        picture.fill(static_cast<QRgb>(0xFF000000u | static_cast<unsigned long>(colours[i])));
        const std::string file = folder.File("colour" + std::to_string(i) + ".png");
        ASSERT_TRUE(picture.save(QString::fromStdString(file)));
        ASSERT_NE(CreateImageObjectFromFile(file, ranges[i][0], ranges[i][1], RECT{}), nullptr);
        colourOfFile[file] = colours[i];
    }
    GetComandManager().Clear();
    CFrameBar* bar = GetFrameBar();
    ASSERT_NE(bar, nullptr);
    CFrameStrip* strip = bar->GetFrameStrip();
    ASSERT_NE(strip, nullptr);

    // What frame i shows: the colour of the topmost picture whose range holds it, -1 for none.
    auto expected = [&](int i) {
        long colour = -1;
        for (int k = 0; k < scene.GetObjectCount(); ++k) {
            const auto* image = dynamic_cast<const CImageObj*>(scene.GetObjectAt(k));
            if (image && image->GetStartFrame() <= i && i < image->GetEndFrame()) colour = colourOfFile[image->GetFileName()];
        }
        return colour;
    };
    auto wrongThumbnails = [&] {
        std::string wrong;
        for (int i = 0; i < frames.GetCount(); ++i) {
            const long want = expected(i), shown = ThumbnailMiddle(*frames.GetAt(i));
            bool right = shown >= 0;
            if (want >= 0) right = right && CloseColours(shown, want);
            else
                for (long c : colours) right = right && !CloseColours(shown, c);
            if (!right) wrong += " " + std::to_string(i + 1);
        }
        return wrong;
    };
    ASSERT_TRUE(RunLoopUntil(*app, [&] { return wrongThumbnails().empty(); }, 5000)) << wrongThumbnails();
    // Beside the canvas's 100 ms tick, a timer of 45 ms ticks all along, as an effect's preview or
    // a capture's does: its idle calls are no input and must not hold the thumbnails back.
    const UINT_PTR ticks = ::SetTimer(nullptr, 0, 45, nullptr);

    // The user's input reaches the program through its loop's PreTranslateMessage, with the
    // pointer over the window it is made in: keys over the canvas, which has the keyboard.
    auto input = [&](CWnd* window, UINT message) {
        CRect r;
        window->GetWindowRect(&r);
        ::SetCursorPos(r.CenterPoint().x, r.CenterPoint().y);
        if (message == WM_KEYDOWN) window->SetFocus();
        MSG msg{};
        msg.hwnd = window->m_hWnd;
        msg.message = message;
        app->PreTranslateMessage(&msg);
    };
    CWnd* canvas = app->GetCanvas();
    CToolBar& buttons = bar->GetToolBar();
    auto click = [&](UINT id) {
        input(&buttons, WM_LBUTTONDOWN);
        buttons.ClickButton(buttons.CommandToIndex(id));
    };
    // A command as the menu and the keys route it; what it posts waits for the loop.
    auto route = [&](UINT id) { frame->OnCmdMsg(id, static_cast<int>(CN_COMMAND), nullptr, nullptr); };
    auto addFrames = [&](int count) {
        ModalAnswer answer;
        answer.result = IDOK;
        answer.act = [count](CWnd* dialog) { dialog->SetDlgItemInt(CAddFramesDlg::IDC_COUNT, static_cast<UINT>(count)); };
        CModalScript::Push(ModalKind::Dialog, answer);
        route(ID_ADD_MULTIPLE_BLANK_FRAMES);
    };
    std::uint32_t seed = 12345;
    auto next = [&](int n) {
        seed = seed * 214013u + 2531011u;
        return static_cast<int>((seed >> 16) & 0x7fff) % n;
    };
    const int rounds = 150;
    const int deadline = child_process::ScaledDeadline(300);
    // The deadline runs from the moment the step's own handling is done and the program's loop
    // is free again; what the step itself takes (adding frames renders their thumbnails at
    // once) is printed beside it.
    double worst = 0, worstFromInput = 0;
    int caughtUpAtIdle = 0;
    std::map<std::string, int> steps;
    int then = -1;
    for (int round = 0; round < rounds; ++round) {
        const int n = frames.GetCount();
        std::string step;
        const auto start = std::chrono::steady_clock::now();
        // An edit is undone at the next step, and an undo often redone at the one after.
        const int pick = then >= 0 ? then : next(10);
        then = -1;
        switch (pick) {
        case 0:
            if (n >= 14) continue;
            step = "add";
            input(canvas, WM_KEYDOWN);
            addFrames(1 + next(3));
            break;
        case 1:
        case 2:
            step = "down";
            click(ID_FRAME_MOVE_DOWN);
            break;
        case 3:
            step = "up";
            click(ID_FRAME_MOVE_UP);
            break;
        case 4:
            if (n >= 14) continue;
            step = "duplicate";
            click(ID_FRAME_DUPLICATE);
            break;
        case 5:
        case 6:
            step = "undo";
            input(canvas, WM_KEYDOWN);
            route(ID_EDIT_UNDO);
            break;
        case 7:
            step = "redo";
            input(canvas, WM_KEYDOWN);
            route(ID_EDIT_REDO);
            break;
        default:
            step = "click";
            input(strip, WM_LBUTTONDOWN);
            frames.SetAllSelected(0);
            strip->SetCurrentAndShow(next(n));
            break;
        }
        ++steps[step];
        if (step == "add" || step == "down" || step == "up" || step == "duplicate") then = 5;
        if (step == "undo" && next(2) == 0) then = 7;
        // The steps whose thumbnails the strip catches up on at idle time, not at once.
        if (!wrongThumbnails().empty()) ++caughtUpAtIdle;
        const auto handled = std::chrono::steady_clock::now();
        const bool caughtUp = RunLoopUntil(*app, [&] { return wrongThumbnails().empty(); }, deadline);
        const auto end = std::chrono::steady_clock::now();
        const double ms = std::chrono::duration<double, std::milli>(end - handled).count();
        worst = std::max(worst, ms);
        worstFromInput = std::max(worstFromInput, std::chrono::duration<double, std::milli>(end - start).count());
        ASSERT_TRUE(caughtUp) << "round " << round << ", after " << step << " (" << frames.GetCount()
                              << " frames): wrong thumbnails of frames" << wrongThumbnails() << " after " << ms << " ms";
    }
    std::string counts;
    for (const auto& [name, count] : steps) counts += " " + name + " " + std::to_string(count);
    std::printf("%d rounds (%s), %d caught up at idle time; the thumbnails were right at the latest %.0f ms after a "
                "step was handled, %.0f ms after its input\n",
                rounds, counts.c_str(), caughtUpAtIdle, worst, worstFromInput);
    EXPECT_GT(caughtUpAtIdle, 0) << "no step left the idle renderer anything to catch up";
    ::KillTimer(nullptr, ticks);
    Close();
}

// ---- main frame -----------------------------------------------------------------------------

std::vector<BYTE> RectBytes(const RECT& r)
{
    std::vector<BYTE> b;
    for (LONG v : {r.left, r.top, r.right, r.bottom})
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<BYTE>(static_cast<std::uint32_t>(v) >> (8 * i)));
    return b;
}

TEST_F(ShellAppTest, WindowRectIsCentredWithoutSKRectAndRestoredAndSavedWithIt)
{
    Start();
    CRect rc;
    frame->GetWindowRect(&rc);
    const int screenX = GetSystemMetrics(SM_CXSCREEN), screenY = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_NEAR((rc.left + rc.right) / 2, screenX / 2, 2);
    EXPECT_NEAR((rc.top + rc.bottom) / 2, screenY / 2, 2);
    frame = nullptr;
    StopProgram(app);

    const RECT stored{60, 40, 700, 560};
    const auto bytes = RectBytes(stored);
    ASSERT_TRUE(SaveDataFile("SK Rect", bytes.data(), 16));
    Start();
    frame->GetWindowRect(&rc);
    EXPECT_EQ(rc.left, 60);
    EXPECT_EQ(rc.top, 40);
    EXPECT_EQ(rc.Width(), 640);
    EXPECT_EQ(rc.Height(), 520);
    frame->MoveWindow(20, 30, 600, 500);
    PumpUntil([] { return false; }, 30);
    frame->GetWindowRect(&rc);
    Close();
    std::vector<BYTE> saved;
    ASSERT_TRUE(LoadDataFile("SK Rect", saved));
    EXPECT_EQ(saved, RectBytes(rc));
}

// A kept rectangle larger than the screen, or off its edges, is fitted into the work area: the
// whole window, its status bar included, stays on the screen.
TEST_F(ShellAppTest, AKeptWindowRectLargerThanTheScreenIsFittedIntoIt)
{
    const RECT area = GetWorkArea();
    const LONG w = area.right - area.left, h = area.bottom - area.top;
    const struct {
        RECT stored;
        RECT expected;
    } cases[] = {
        {{area.left - 100, area.top - 50, area.right + 300, area.bottom + 200}, area},
        {{area.right - 100, area.top + 10, area.right - 100 + w * 3 / 4, area.top + 10 + h * 3 / 4},
         {area.right - w * 3 / 4, area.top + 10, area.right, area.top + 10 + h * 3 / 4}},
    };
    for (const auto& c : cases) {
        const auto bytes = RectBytes(c.stored);
        ASSERT_TRUE(SaveDataFile("SK Rect", bytes.data(), 16));
        Start();
        CRect rc;
        frame->GetWindowRect(&rc);
        const auto text = [](const RECT& r) {
            return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
                   std::to_string(r.bottom);
        };
        EXPECT_EQ(text(rc), text(c.expected));
        Close();
        StopProgram(app);
    }
}

class StandInPlayer : public CPlayerLink {
public:
    explicit StandInPlayer(CMainFrame* f, std::vector<int>* answers) : frame(f), answersAtStop(answers) {}
    void Stop() override { answersAtStop->push_back(frame->GetPlayerCallback()->MayContinue()); }
    CMainFrame* frame;
    std::vector<int>* answersAtStop;
};

TEST_F(ShellAppTest, ClosingDuringPlaybackClearsPlayingFirst)
{
    Start();
    std::vector<int> answers;
    GetShellServices().startPlayer = [&](CMainFrame* f, const std::string&, void*) {
        return std::unique_ptr<CPlayerLink>(new StandInPlayer(f, &answers));
    };
    frame->PlayPreview("", nullptr);
    ASSERT_TRUE(frame->IsPlaying());
    EXPECT_TRUE(frame->GetPlayerCallback()->MayContinue());
    frame->SendMessage(WM_CLOSE);
    PumpWaitingMessages();
    frame = nullptr;
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], 0); // the player's next question is answered no
    EXPECT_EQ(app->m_pMainWnd, nullptr);
}

TEST_F(ShellAppTest, PlayerNotificationsSetAndClearPlayingAndRestoreTheStartFrame)
{
    Start();
    CScene& scene = GetScene();
    scene.GetFrameList()->SetFrameCount(4, 0, 0);
    scene.SetCurrentFrame(1, 1);
    std::vector<int> answers;
    GetShellServices().startPlayer = [&](CMainFrame* f, const std::string&, void*) {
        return std::unique_ptr<CPlayerLink>(new StandInPlayer(f, &answers));
    };
    frame->PlayPreview("", nullptr);
    EXPECT_EQ(frame->GetStartFrame(), 1);
    auto notify = [&](int kind) {
        NMSCENEACTION action;
        action.hdr.hwndFrom = nullptr;
        action.hdr.idFrom = 5000;
        action.hdr.code = kPlaybackNotify;
        action.value1 = kind;
        frame->SendMessage(WM_NOTIFY, 5000, reinterpret_cast<LPARAM>(&action));
    };
    notify(6);
    EXPECT_FALSE(frame->IsPlaying());
    EXPECT_EQ(scene.GetCurFrame(), 1);
    notify(5);
    EXPECT_TRUE(frame->IsPlaying());
    EXPECT_FALSE(frame->GetEditorToolBar()->IsWindowEnabled());
    scene.SetCurrentFrame(3, 1);
    notify(6);
    EXPECT_FALSE(frame->IsPlaying());
    EXPECT_EQ(scene.GetCurFrame(), 1);
    EXPECT_TRUE(frame->GetEditorToolBar()->IsWindowEnabled());
    // Kinds 1 to 4 without a preview window only clear playing.
    notify(5);
    notify(3);
    EXPECT_FALSE(frame->IsPlaying());
    Close();
}

// While a preview plays the editor is frozen but the frame bar stays live: Play and Record sound
// are greyed, Stop is enabled, and Stop clicked on the bar ends the playing. Before and after,
// Stop is greyed: nothing plays.
TEST_F(ShellAppTest, TheFrameBarsStopIsLiveExactlyWhilePlaying)
{
    Start();
    GetScene().GetFrameList()->SetFrameCount(3, 0, 0);
    std::vector<int> answers;
    GetShellServices().startPlayer = [&](CMainFrame* f, const std::string&, void*) {
        return std::unique_ptr<CPlayerLink>(new StandInPlayer(f, &answers));
    };
    CFrameBar* bar = GetFrameBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetFrameStrip(), nullptr);
    // The bar, Play, Record sound, Stop, the thumbnail strip, the canvas.
    auto state = [&] {
        return std::vector<BOOL>{bar->IsWindowEnabled(),
                                 bar->IsButtonEnabled(ID_FRAME_PLAY),
                                 bar->IsButtonEnabled(ID_FRAME_RECORD_SOUND),
                                 bar->IsButtonEnabled(ID_FRAME_STOP),
                                 bar->GetFrameStrip()->IsWindowEnabled(),
                                 app->GetCanvas()->IsWindowEnabled()};
    };
    const std::vector<BOOL> idle{TRUE, TRUE, TRUE, FALSE, TRUE, TRUE};
    EXPECT_EQ(state(), idle);
    frame->PlayPreview("", nullptr);
    ASSERT_TRUE(frame->IsPlaying());
    EXPECT_EQ(state(), (std::vector<BOOL>{TRUE, FALSE, FALSE, TRUE, FALSE, FALSE}));
    CToolBar& buttons = bar->GetToolBar();
    buttons.ClickButton(buttons.CommandToIndex(ID_FRAME_STOP));
    PumpWaitingMessages();
    EXPECT_FALSE(frame->IsPlaying());
    EXPECT_EQ(state(), idle);
    Close();
}

TEST_F(ShellAppTest, FileWatchReloadsObjectsWithExactlyThatPath)
{
    Start();
    CScene& scene = GetScene();
    scene.GetFrameList()->SetFrameCount(2, 0, 0);
    auto add = [&](const std::string& type, const std::string& path) {
        auto o = std::make_unique<StubObject>(type, path);
        o->SetFrameRange(0, 2);
        CGraphObj* raw = o.get();
        scene.AddObject(std::move(o));
        return raw;
    };
    // The message names a file the watcher registered, so the file is real.
    const std::string path = folder.File("Logo.png");
    QImage picture(2, 2, QImage::Format_ARGB32);
    picture.fill(qRgb(0, 0, 255));
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
    CGraphObj* exact = add("Image", path);
    CGraphObj* otherCase = add("Image", folder.File("logo.png"));
    CGraphObj* decorated = add("Curve", path);
    CGraphObj* plain = add("Curve", "");
    std::vector<CGraphObj*> reloaded;
    GetShellServices().imageFileName = [](CGraphObj* o) { return static_cast<StubObject*>(o)->path; };
    GetShellServices().decorationsUseImageFile = [](CGraphObj* o, const std::string& p) {
        return static_cast<StubObject*>(o)->path == p;
    };
    GetShellServices().invalidateObject = [&](CGraphObj* o) { reloaded.push_back(o); };
    for (int i = 0; i < 2; ++i) scene.GetFrameList()->GetAt(i)->renderStale = 0;
    scene.SetModifiedFlag(FALSE);

    const DWORD id = WatchFile(path, frame->GetSafeHwnd());
    ASSERT_NE(id, 0u);
    frame->PostMessage(GetFileWatchNotifyMessage(), 0, static_cast<LPARAM>(id));
    PumpWaitingMessages();
    EXPECT_EQ(reloaded, (std::vector<CGraphObj*>{exact, decorated}));
    EXPECT_EQ(scene.GetFrameList()->GetAt(0)->renderStale, 1);
    EXPECT_EQ(scene.GetModifiedFlag(), 1);
    EXPECT_TRUE(GetSkarvelDoc()->IsModified());
    (void)otherCase;
    (void)plain;
}

// Every kind of edit the program makes without an undo step of its own, walked from the
// program's own list of them (a kind added later fails here until it has a case): each edit,
// made through the window the user makes it in, takes the one road, marks the project, marks
// exactly the changed object's frames for drawing again (thumbnails included) and tells the
// other views.
TEST_F(ShellAppTest, EveryKindOfEditWithoutAnUndoStepMarksTheProjectItsFramesAndTellsTheViews)
{
    Start();
    CScene& scene = GetScene();
    CFrameList& frames = *scene.GetFrameList();
    frames.SetFrameCount(6, 0, 0);
    scene.SetFrameRange(0, 6);
    ChangeEar ear;
    ear.Attach(&scene);
    auto ellipse = std::make_unique<CEllipse>();
    ellipse->width = 40;
    ellipse->height = 30;
    ellipse->BuildPath();
    ellipse->SetFrameRange(2, 5);
    CGraphObj* shape = ellipse.get();
    scene.AddObject(std::move(ellipse));
    const std::string file = folder.File("watched.png");
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(qRgb(0, 0, 255));
    ASSERT_TRUE(picture.save(QString::fromStdString(file), "PNG"));
    CGraphObj* image = CreateImageObjectFromFile(file, 1, 3, RECT{});
    ASSERT_NE(image, nullptr);
    CAttributePanel* panel = GetAttributePanel();
    ASSERT_NE(panel, nullptr);
    CEffectPage* formPage = panel->GetFormEffectPage();
    CTransformPage* transformPage = panel->GetTransformPage();
    ASSERT_NE(formPage, nullptr);
    ASSERT_NE(transformPage, nullptr);
    CGraphTableCtrl::RegisterClass(nullptr);
    // The pointer rests over the canvas, where the strip leaves marked thumbnails to idle time.
    CRect canvasRect;
    app->GetCanvas()->GetWindowRect(&canvasRect);
    ::SetCursorPos(canvasRect.CenterPoint().x, canvasRect.CenterPoint().y);
    auto select = [&](CGraphObj* object) {
        for (int i = 0; i < scene.GetObjectCount(); ++i) scene.GetObjectAt(i)->SetSelected(scene.GetObjectAt(i) == object);
        scene.SetCurrentFrame(object->GetStartFrame(), 1);
        scene.UpdateAllViews(nullptr, ChangeKind::Selection);
        PumpWaitingMessages();
    };
    // The Particle page, as choosing the effect on the form effect page makes it.
    auto particlePage = [&]() -> CParticleDlg* {
        if (!shape->GetFormEffect() || shape->GetFormEffect()->GetType() != kParticleEffectId) {
            for (int i = 0; i < formPage->GetCombo().GetCount(); ++i)
                if (formPage->TypeAt(i) == kParticleEffectId) {
                    CModalScript::Push(ModalKind::Dialog, IDCANCEL);
                    formPage->SelectEffect(i);
                }
            PumpWaitingMessages();
        }
        CEffectSettingsPage* settings = formPage->GetSettingsPage();
        return settings ? dynamic_cast<CParticleDlg*>(settings->GetWindow()) : nullptr;
    };
    auto transparency = [&](UINT code) {
        CWnd* slider = transformPage->GetDlgItem(static_cast<int>(CTransformPage::kTransparency));
        ASSERT_NE(slider, nullptr);
        if (auto* edit = dynamic_cast<CSliderCtrlEdit*>(slider); edit && code == CCN_CHANGE) edit->SetPos(40);
        transformPage->SendMessage(WM_COMMAND, MAKEWPARAM(CTransformPage::kTransparency, code),
                                   reinterpret_cast<LPARAM>(slider->m_hWnd));
    };
    // A click on one of an object's buttons in the timeline's object list.
    auto pressRowButton = [&](CGraphObj* object, int button) {
        auto* timeLine = GetFrameBar() ? dynamic_cast<CTimeLinePanel*>(GetFrameBar()->GetTimeLinePanel()) : nullptr;
        ASSERT_NE(timeLine, nullptr);
        CObjectListWnd& list = timeLine->GetObjectList();
        list.Redraw();
        CClientDC dc(&list);
        CFont* old = dc.SelectObject(list.GetCaptionFont());
        const RECT r = object->GetTimeLineItem()->GetButtonRect(&dc, button);
        dc.SelectObject(old);
        const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        list.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        list.PostMessage(WM_LBUTTONUP, 0, at);
    };
    const struct {
        StepFreeEdit kind;
        const char* edit;
        CGraphObj* object;
        std::function<void()> before, make, after;
    } edits[] = {
        {StepFreeEdit::EffectSetting, "Paste Particle Attributes", shape,
         [&] { ASSERT_NE(particlePage(), nullptr); particlePage()->Tree().RunCommand(CParticleAttrTree::kCopy); },
         [&] { particlePage()->Tree().RunCommand(CParticleAttrTree::kPaste); }, {}},
        {StepFreeEdit::EffectSetting, "Read Default Attributes Set", shape, [&] { ASSERT_NE(particlePage(), nullptr); },
         [&] { particlePage()->Tree().RunCommand(CParticleAttrTree::kReadDefaults); }, {}},
        {StepFreeEdit::EffectSetting, "a particle curve dragged", shape, [&] { ASSERT_NE(particlePage(), nullptr); },
         [&] {
             auto* editor = dynamic_cast<CGraphTableCtrl*>(particlePage()->GetDlgItem(CParticleDlg::kCurveEditor));
             ASSERT_NE(editor, nullptr);
             const CGraphTable& shown = editor->Table();
             ASSERT_FALSE(shown.Points().IsEmpty());
             const int x = static_cast<int>(shown.ToPixelX(shown.Points()[0].x));
             const int y = static_cast<int>(shown.ToPixelY(shown.Points()[0].y));
             for (auto [message, dy] : {std::pair{WM_LBUTTONDOWN, 0}, {WM_MOUSEMOVE, 5}, {WM_MOUSEMOVE, 10}, {WM_LBUTTONUP, 10}})
                 editor->PostMessage(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y + dy));
         },
         {}},
        {StepFreeEdit::Transparency, "the transparency slider moving", shape, [&] { transparency(CCN_BEGINCHANGE); },
         [&] { transparency(CCN_CHANGE); }, [&] { transparency(CCN_ENDCHANGE); }},
        {StepFreeEdit::PictureFile, "the picture file changed on disk", image, {},
         // What the watcher's notice runs (its own test waits for a real one).
         [&] { frame->ReloadChangedFile(file); },
         {}},
        {StepFreeEdit::ShownOrLocked, "an object hidden from the object list", shape, {},
         [&] { pressRowButton(shape, CTCItem::kVisibleButton); }, [&] { EXPECT_FALSE(shape->IsVisible()); }},
        {StepFreeEdit::ShownOrLocked, "an object locked from the object list", shape, {},
         [&] { pressRowButton(shape, CTCItem::kLockButton); }, [&] { EXPECT_TRUE(shape->IsLocked()); }},
    };
    for (int k = 0; k < kStepFreeEditCount; ++k) {
        const auto kind = static_cast<StepFreeEdit>(k);
        int cases = 0;
        for (const auto& e : edits) {
            if (e.kind != kind) continue;
            ++cases;
            SCOPED_TRACE(e.edit);
            select(e.object);
            if (e.before) e.before();
            PumpWaitingMessages();
            if (HasFatalFailure()) return;
            scene.SetModifiedFlag(0);
            // A marked thumbnail may be drawn again before the check (the strip paints while
            // messages are handled): a frame counts as marked when it is still stale or has a
            // new thumbnail.
            frames.RenderAll();
            std::vector<HBITMAP> thumbnails;
            for (int i = 0; i < frames.GetCount(); ++i) thumbnails.push_back(frames.GetAt(i)->GetThumbnail());
            ear.heard = 0;
            const int taken = CountStepFreeEdits(kind);
            e.make();
            PumpWaitingMessages();
            if (HasFatalFailure()) return;
            EXPECT_GT(CountStepFreeEdits(kind), taken) << "the edit did not take the road";
            EXPECT_EQ(scene.GetModifiedFlag(), 1);
            EXPECT_GT(ear.heard, 0) << "the views were not told";
            for (int i = 0; i < frames.GetCount(); ++i)
                EXPECT_EQ(frames.GetAt(i)->thumbnailStale != 0 || frames.GetAt(i)->GetThumbnail() != thumbnails[static_cast<std::size_t>(i)],
                          i >= e.object->GetStartFrame() && i < e.object->GetEndFrame())
                    << "frame " << i;
            if (e.after) e.after();
            PumpWaitingMessages();
        }
        EXPECT_GT(cases, 0) << "a new kind of edit without an undo step (" << k << "): give it a case";
    }
}

// A picture changed on disk after an Image object was made from it: the watcher notices the new
// write time and the object is built again from the new picture, with no stand-in services.
TEST_F(ShellAppTest, AnImageObjectFollowsItsFileWhenTheFileIsReplaced)
{
    Start();
    GetScene().SetCanvasSize(40, 30);
    const std::string path = folder.File("picture.png");
    const auto write = [&](QRgb colour, int secondsLater) {
        QImage picture(40, 30, QImage::Format_ARGB32);
        picture.fill(colour);
        // Written beside it and moved over it, as an editor saves.
        const std::string temporary = folder.File("picture.tmp.png");
        ASSERT_TRUE(picture.save(QString::fromStdString(temporary), "PNG"));
        std::filesystem::last_write_time(temporary, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(secondsLater));
        std::filesystem::rename(temporary, path);
    };
    const auto centre = [] {
        CFrame* frame = GetScene().GetFrameList()->GetAt(0);
        frame->renderStale = 1;
        GetShellServices().renderFrame(0);
        const CArgbImage* image = frame->GetArgbImage();
        return image ? image->pixels[15 * 40 + 20] & 0xFFFFFFu : 0xDEADu;
    };
    write(qRgb(255, 0, 0), 0);
    ASSERT_NE(CreateImageObjectFromFile(path, 0, 1, RECT{}), nullptr);
    ASSERT_EQ(centre(), 0xFF0000u);
    for (const auto& [colour, expected] : {std::pair{qRgb(0, 0, 255), 0x0000FFu}, std::pair{qRgb(0, 255, 0), 0x00FF00u}}) {
        CFrame* frame = GetScene().GetFrameList()->GetAt(0);
        frame->renderStale = 0;
        write(colour, expected == 0x0000FFu ? 2 : 4);
        EXPECT_TRUE(PumpUntil([&] { return frame->renderStale != 0; }, 10000)) << "the change reaches the frames";
        EXPECT_EQ(centre(), expected);
    }
}

// ---- document -------------------------------------------------------------------------------

struct DocumentTest : ShellAppTest {
    int cleared = 0;
    void StartDoc()
    {
        Start();
        GetShellServices().clearUndoHistory = [this] { ++cleared; };
    }
    void SaveAs(const std::string& path)
    {
        ModalAnswer answer;
        answer.result = IDOK;
        answer.files = {path};
        CModalScript::Push(ModalKind::FileDialog, answer);
        Command(ID_FILE_SAVE_AS);
    }
};

TEST_F(DocumentTest, SaveAsNewAndOpenGoThroughTheSceneWithTheTitleFollowing)
{
    StartDoc();
    CSkarvelDoc* doc = GetSkarvelDoc();
    ASSERT_NE(doc, nullptr);
    GetScene().GetProjectSet().canvasWidth = 320;
    GetScene().SetModifiedFlag(TRUE);
    EXPECT_TRUE(doc->IsModified());
    const std::string path = folder.File("first.anb");
    SaveAs(folder.File("first"));
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(doc->GetTitle(), "first.anb");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(cleared, 1); // a successful save clears the undo history
    EXPECT_NE(frame->GetWindowText().find("first.anb"), std::string::npos);
    ASSERT_NE(app->GetRecentFileList(), nullptr);
    EXPECT_EQ((*app->GetRecentFileList())[0], path);

    // New asks for the new project's settings: Cancel keeps them and still starts anew.
    CModalScript::Push(ModalKind::Dialog, IDCANCEL);
    Command(ID_FILE_NEW);
    EXPECT_TRUE(doc->GetPathName().empty());
    // A new project holds only its blank painter to paint on.
    ASSERT_EQ(GetScene().GetObjectCount(), 1);
    EXPECT_EQ(GetScene().GetObjectAt(0)->GetTypeName(), "Painter");
    GetScene().GetProjectSet().canvasWidth = 256;

    // The changed size is asked about though no modified flag is set; No opens the file.
    CModalScript::Push(ModalKind::MessageBox, IDNO);
    ASSERT_NE(app->OpenDocumentFile(path.c_str()), nullptr);
    EXPECT_EQ(GetScene().GetProjectSet().canvasWidth, 320);
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(doc->GetTitle(), "first.anb");
    EXPECT_TRUE(Boxes().size() == 2u); // the question and the display warning

    // The recent-file entry opens it again.
    CModalScript::Push(ModalKind::Dialog, IDCANCEL);
    Command(ID_FILE_NEW);
    EXPECT_TRUE(doc->GetPathName().empty());
    Command(ID_FILE_MRU_FILE1);
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(GetScene().GetProjectSet().canvasWidth, 320);
}

TEST_F(ShellAppTest, AboutShowsItsDialog)
{
    Start();
    CModalScript::Push(ModalKind::Dialog, IDOK);
    Command(ID_HELP_ABOUT);
    const auto dialogs = CModalScript::Records(ModalKind::Dialog);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].flags, IDD_ABOUTBOX);
}

// A project named by a relative path, however spelled, is named by its one full path: the
// document, the title, the save question and the recent list, before and after a save.
TEST_F(DocumentTest, AProjectNamedByARelativePathIsNamedByItsFullPathEverywhere)
{
    StartDoc();
    CSkarvelDoc* doc = GetSkarvelDoc();
    std::filesystem::create_directory(folder.File("work"));
    const std::string full = folder.File("work/projb.anb");
    SaveAs(full);
    ASSERT_TRUE(std::filesystem::exists(full));
    const std::filesystem::path started = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    for (const std::string& typed : {std::string("work/projb.anb"), std::string("./work/../work//projb.anb"), full}) {
        SCOPED_TRACE(typed);
        CModalScript::Reset();
        ASSERT_TRUE(OpenReplacingProject(ReplacingRoad::CommandLine, typed));
        EXPECT_EQ(doc->GetPathName(), full);
        EXPECT_EQ(doc->GetTitle(), "projb.anb");
        Command(ID_FILE_SAVE);
        EXPECT_EQ(doc->GetPathName(), full);
        GetScene().GetProjectSet().canvasWidth += 2;
        GetScene().SetModifiedFlag(TRUE);
        CModalScript::Push(ModalKind::MessageBox, IDNO);
        EXPECT_TRUE(doc->SaveModified());
        EXPECT_EQ(Boxes(), std::vector<std::string>{"Save changes to " + full + "?"});
        const CRecentFileList& recent = *app->GetRecentFileList();
        ASSERT_GE(recent.GetCount(), 1);
        EXPECT_EQ(recent[0], full);
        for (int i = 1; i < recent.GetCount(); ++i) EXPECT_NE(recent[i], full) << "entry " << i;
        MarkProjectClean();  // the next open comes without the question
    }
    std::filesystem::current_path(started);
}

// A shipped sample is saved under a name the user gives, never over the file the program ships:
// Save, and Yes to the save question at the end, both ask for the name first, in a folder of the
// user's own; cancelled, the sample stays as it was shipped.
TEST_F(DocumentTest, ASampleFromTheShippedResourcesIsSavedThroughSaveAs)
{
    StartDoc();
    CSkarvelDoc* doc = GetSkarvelDoc();
    std::filesystem::create_directories(SampleFolder());
    const std::string sample = SampleFolder() + "/Bouncing Ball.anb";
    std::filesystem::copy_file(std::string(VEXALOOM_SOURCE_DIR) + "/resources/Sample/Bouncing Ball.anb", sample);
    std::ifstream shippedIn(sample, std::ios::binary);
    const std::string shipped((std::istreambuf_iterator<char>(shippedIn)), {});
    const auto leftAsShipped = [&] {
        std::ifstream in(sample, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {}) == shipped;
    };
    const std::function<void()> roads[] = {
        [&] { Command(ID_FILE_SAVE); },
        [&] {
            CModalScript::Push(ModalKind::MessageBox, IDYES);
            EXPECT_FALSE(doc->SaveModified());
        },
    };
    for (const auto& road : roads) {
        CModalScript::Reset();
        ASSERT_TRUE(OpenReplacingProject(ReplacingRoad::LoadSample, sample));
        GetScene().GetProjectSet().canvasWidth += 2;
        GetScene().SetModifiedFlag(TRUE);
        CModalScript::Push(ModalKind::FileDialog, ModalAnswer{});  // cancelled
        road();
        const auto dialogs = CModalScript::Records(ModalKind::FileDialog);
        ASSERT_EQ(dialogs.size(), 1u) << "no Save As dialog";
        EXPECT_EQ(CFileDialog::LastFolder(), GetHomeFolder()) << "the dialog opened elsewhere than the user's folder";
        EXPECT_TRUE(leftAsShipped());
        EXPECT_EQ(doc->GetPathName(), AfxFullPath(sample));
        MarkProjectClean();
    }
    // Named in the dialog, the project is saved there, and the sample stays as shipped.
    const std::string mine = folder.File("my ball.anb");
    CModalScript::Reset();
    SaveAs(mine);
    Command(ID_FILE_SAVE);
    EXPECT_TRUE(std::filesystem::exists(mine));
    EXPECT_EQ(doc->GetPathName(), mine);
    EXPECT_TRUE(leftAsShipped());
}

TEST_F(DocumentTest, ADamagedProjectLeavesProjectPathTitleFlagAndHistory)
{
    StartDoc();
    CSkarvelDoc* doc = GetSkarvelDoc();
    const std::string good = folder.File("good.anb");
    SaveAs(good);
    ASSERT_EQ(doc->GetPathName(), good);
    GetScene().GetProjectSet().canvasWidth = 333;
    GetScene().SetModifiedFlag(TRUE);
    const int clearedBefore = cleared;

    const std::string bad = folder.File("damaged.anb");
    {
        std::ofstream out(bad, std::ios::binary);
        out << "not a project at all";
    }
    CModalScript::Push(ModalKind::MessageBox, IDNO); // do not save the changes first
    CModalScript::Push(ModalKind::MessageBox, IDOK); // the error
    EXPECT_EQ(app->OpenDocumentFile(bad.c_str()), nullptr);
    const auto boxes = Boxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Load File " + bad + " Error!\nnot a project file, or a damaged one");
    EXPECT_EQ(GetScene().GetProjectSet().canvasWidth, 333);
    EXPECT_EQ(doc->GetPathName(), good);
    EXPECT_EQ(doc->GetTitle(), "good.anb");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(cleared, clearedBefore);
}

TEST_F(DocumentTest, ASaveThatCannotBeWrittenReportsFailureAndKeepsTheModifiedFlag)
{
    StartDoc();
    CSkarvelDoc* doc = GetSkarvelDoc();
    // A folder that cannot take files: its name is taken by a plain file.
    const std::string blocker = folder.File("blocked");
    std::ofstream(blocker) << "x";
    GetScene().SetModifiedFlag(TRUE);
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    EXPECT_FALSE(doc->OnSaveDocument((blocker + "/project.anb").c_str()));
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(GetScene().GetModifiedFlag(), 1);
    EXPECT_EQ(cleared, 0);
    EXPECT_EQ(Boxes().back(), "Save File " + blocker + "/project.anb Error!");
    // Through Save As the path stays as it was.
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    SaveAs(blocker + "/project.anb");
    EXPECT_TRUE(doc->GetPathName().empty());
    EXPECT_TRUE(doc->IsModified());
}

TEST(PrintTest, TheFrameGoesAtItsOutputSizeFromThePrintOffset)
{
    CArgbImage image;
    image.Create(RECT{0, 0, 4, 3});
    image.Fill(0xffff0000);
    image.pixels[0] = 0xff0000ff; // top-left blue: the rows must not come out upside down
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(40, 40, 1, 32, nullptr));
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 40, 40, RGB(255, 255, 255));
    SetPrintOffset(POINT{5, 7});
    ASSERT_EQ(GetPrintZoom(), 10.0f);
    DrawFrameForPrint(&dc, image, 8, 6);
    SetPrintOffset(POINT{0, 0});
    EXPECT_EQ(dc.GetPixel(5, 7), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(6, 8), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(12, 12), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(7, 7), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(4, 7), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(13, 12), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(12, 13), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(5, 6), RGB(255, 255, 255));
}

TEST_F(ShellAppTest, PrintingTheCurrentFrameWritesAPdf)
{
    Start();
    CFrame* current = GetScene().GetFrameList()->GetAt(0);
    auto cache = std::make_unique<CFrameCache>();
    auto image = std::make_unique<CArgbImage>();
    image->Create(RECT{0, 0, 256, 256});
    image->Fill(0xff208040);
    cache->SetArgbImage(std::move(image));
    current->SetCache(std::move(cache));
    const std::string pdf = folder.File("frame.pdf");
    ModalAnswer answer;
    answer.result = IDOK;
    answer.files = {pdf};
    CModalScript::Push(ModalKind::PrintDialog, answer);
    Command(1309);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    std::ifstream in(pdf, std::ios::binary);
    std::string head(4, '\0');
    in.read(head.data(), 4);
    EXPECT_EQ(head, "%PDF");
    EXPECT_GT(std::filesystem::file_size(pdf), 500u);
}

// ---- printing at the placement and the print preview ----------------------------------------

namespace {

// The first page of a PDF as pdftoppm draws it at the printer's 300 dots per inch.
struct PrintedPage {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    // The box of the pixels that are not white (right and bottom exclusive); empty when none.
    RECT Ink() const
    {
        RECT box{width, height, 0, 0};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
                if (p[0] > 235 && p[1] > 235 && p[2] > 235) continue;
                box.left = std::min<LONG>(box.left, x), box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1), box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
        return box;
    }
    COLORREF At(int x, int y) const
    {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return RGB(p[0], p[1], p[2]);
    }
};

PrintedPage RasterisePdf(const std::string& pdf)
{
    PrintedPage page;
    const std::string ppm = pdf + ".ppm";
    const std::string command = "pdftoppm -r 300 -f 1 -l 1 -singlefile '" + pdf + "' '" + pdf + "'";
    if (std::system(command.c_str()) != 0) return page;
    std::ifstream in(ppm, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> page.width >> page.height >> maxValue;
    in.get();
    if (magic != "P6" || maxValue != 255 || page.width <= 0 || page.height <= 0) return PrintedPage{};
    page.rgb.resize(static_cast<size_t>(page.width) * page.height * 3);
    in.read(reinterpret_cast<char*>(page.rgb.data()), static_cast<std::streamsize>(page.rgb.size()));
    return page;
}

bool Near(COLORREF a, COLORREF b)
{
    return std::abs(GetRValue(a) - GetRValue(b)) < 12 && std::abs(GetGValue(a) - GetGValue(b)) < 12 &&
           std::abs(GetBValue(a) - GetBValue(b)) < 12;
}

} // namespace

struct PrintPlacementTest : ShellAppTest {
    static constexpr DWORD kFrameColour = 0xff208040;
    void StartWithAFrame()
    {
        Start();
        // The frame's image is planted: rendering must not replace it.
        GetShellServices().renderFrame = [](int) {};
        CFrame* current = GetScene().GetFrameList()->GetAt(0);
        auto cache = std::make_unique<CFrameCache>();
        auto image = std::make_unique<CArgbImage>();
        image->Create(RECT{0, 0, 256, 256});
        image->Fill(kFrameColour);
        cache->SetArgbImage(std::move(image));
        current->SetCache(std::move(cache));
    }
    void TearDown() override
    {
        ShellAppTest::TearDown();
        SetPrintZoom(10.0f);
        SetPrintOffset(POINT{0, 0});
    }
    // Answers the next print dialog with a PDF file.
    std::string NextPrintGoesTo(const std::string& name)
    {
        const std::string pdf = folder.File(name);
        ModalAnswer answer;
        answer.result = IDOK;
        answer.files = {pdf};
        CModalScript::Push(ModalKind::PrintDialog, answer);
        return pdf;
    }
    CMyPreviewView* Preview() const { return dynamic_cast<CMyPreviewView*>(frame->GetActiveView()); }
    CSliderCtrlEdit* ZoomSlider() const
    {
        CMyPreviewView* preview = Preview();
        return preview && preview->m_pToolBar
                   ? dynamic_cast<CSliderCtrlEdit*>(preview->m_pToolBar->GetDlgItem(kPreviewZoomSlider))
                   : nullptr;
    }
};

TEST_F(PrintPlacementTest, ThePrintedFrameLiesAtThePlacementInPrinterPixels)
{
    StartWithAFrame();
    // Where the page's printable area starts: the frame at zoom 10 and no offset.
    struct Case {
        const char* name;
        float zoom;
        int output; // the project's output width and height
        POINT offset;
        int printed; // printed width and height in printer pixels
    };
    const Case cases[] = {
        {"zoom 10 prints the output size", 10.0f, 256, {0, 0}, 256},
        {"zoom 300 prints 30 times as large", 300.0f, 16, {0, 0}, 480},
        {"the offset moves it", 10.0f, 256, {100, 40}, 256},
    };
    RECT origin{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CProjectSet& set = GetScene().GetProjectSet();
        set.canvasWidth = set.canvasHeight = set.outputWidth = set.outputHeight = c.output;
        SetPrintZoom(c.zoom);
        SetPrintOffset(c.offset);
        const std::string pdf = NextPrintGoesTo(std::string(c.name) + ".pdf");
        Command(1309);
        const PrintedPage page = RasterisePdf(pdf);
        ASSERT_GT(page.width, 2000) << "pdftoppm (poppler-utils) must be installed";
        const RECT ink = page.Ink();
        if (&c == cases) origin = ink;
        EXPECT_NEAR(ink.right - ink.left, c.printed, 1);
        EXPECT_NEAR(ink.bottom - ink.top, c.printed, 1);
        EXPECT_NEAR(ink.left, origin.left + c.offset.x, 1);
        EXPECT_NEAR(ink.top, origin.top + c.offset.y, 1);
        EXPECT_TRUE(Near(page.At((ink.left + ink.right) / 2, (ink.top + ink.bottom) / 2), RGB(0x20, 0x80, 0x40)));
    }
    // The page's top-left corner: within the printer's margin of the sheet's corner.
    EXPECT_LT(origin.left, 300);
    EXPECT_LT(origin.top, 300);
}

TEST_F(PrintPlacementTest, APrinterThatCannotStartSaysSo)
{
    StartWithAFrame();
    NextPrintGoesTo("no such folder/frame.pdf");
    CModalScript::Push(ModalKind::MessageBox, IDOK);
    Command(1309);
    ASSERT_FALSE(Boxes().empty());
    EXPECT_EQ(Boxes().back(), "Could not start print job.");
    EXPECT_FALSE(std::filesystem::exists(folder.File("no such folder")));
}

TEST_F(PrintPlacementTest, ThePreviewSetsTheZoomAndTheDragMovesThePictureThatThenPrintsThere)
{
    StartWithAFrame();
    CView* editor = frame->GetActiveView();
    Command(ID_FILE_PRINT_PREVIEW_APP);
    CMyPreviewView* preview = Preview();
    ASSERT_NE(preview, nullptr);
    CSliderCtrlEdit* slider = ZoomSlider();
    ASSERT_NE(slider, nullptr);
    // The bar lies along the bottom, the page above it.
    CRect client, bar;
    preview->GetClientRect(&client);
    preview->m_pToolBar->GetWindowRect(&bar);
    preview->ScreenToClient(&bar);
    EXPECT_EQ(bar.bottom, client.bottom);
    EXPECT_LE(preview->m_pPageInfo[0].rectScreen.bottom, bar.top);
    // The menus wait while the preview shows.
    CMenu* menu = frame->GetMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->GetMenuState(0, MF_BYPOSITION) & MF_GRAYED);

    EXPECT_EQ(slider->m_minimum, 1.0f);
    EXPECT_EQ(slider->m_maximum, 300.0f);
    EXPECT_EQ(slider->GetPos(), 10.0f);
    slider->SetPos(200.0f);
    preview->m_pToolBar->SendMessage(WM_COMMAND, MAKEWPARAM(kPreviewZoomSlider, CCN_CHANGE),
                                     reinterpret_cast<LPARAM>(slider->m_hWnd));
    EXPECT_EQ(GetPrintZoom(), 200.0f);
    SetPrintZoom(10.0f);

    // A page shown 500 pixels wide for a printer page 5000 pixels wide: a 10-pixel drag is 100.
    preview->m_pPageInfo[0].rectScreen = CRect(20, 10, 520, 717);
    preview->m_pPageInfo[0].sizeUnscaled = CSize(5000, 7070);
    const HWND hwnd = preview->m_hWnd;
    ::PostMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 100));
    ::PostMessage(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(104, 100));
    ::PostMessage(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(110, 100));
    ::PostMessage(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(110, 100));
    PumpWaitingMessages();
    EXPECT_EQ(GetPrintOffset().x, 100);
    EXPECT_EQ(GetPrintOffset().y, 0);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    // Print from the bar: the preview closes and the page prints where it showed.
    const std::string pdf = NextPrintGoesTo("from preview.pdf");
    preview->m_pToolBar->SendMessage(WM_COMMAND, MAKEWPARAM(kPreviewPrintButton, BN_CLICKED), 0);
    PumpWaitingMessages();
    EXPECT_EQ(frame->GetActiveView(), editor);
    const PrintedPage page = RasterisePdf(pdf);
    ASSERT_GT(page.width, 2000);
    SetPrintOffset(POINT{0, 0});
    const std::string plain = NextPrintGoesTo("plain.pdf");
    Command(1309);
    const RECT moved = page.Ink(), at = RasterisePdf(plain).Ink();
    EXPECT_NEAR(moved.left - at.left, 100, 1);
    EXPECT_EQ(moved.top, at.top);
}

// The bar's controls stand inside the window with room to spare at its edges, the Zoom slider's
// thumb, which reaches down to the slider's own bottom, included.
TEST_F(PrintPlacementTest, ThePreviewBarsControlsStandClearOfTheWindowsEdges)
{
    StartWithAFrame();
    Command(ID_FILE_PRINT_PREVIEW_APP);
    CMyPreviewView* preview = Preview();
    ASSERT_NE(preview, nullptr);
    CSliderCtrlEdit* slider = ZoomSlider();
    ASSERT_NE(slider, nullptr);
    CRect client;
    preview->GetClientRect(&client);
    preview->ClientToScreen(&client);
    // Four dialog units of the bar's font: the gap the buttons keep at its ends.
    CRect margin(0, 0, 4, 4);
    preview->m_pToolBar->MapDialogRect(&margin);
    CRect thumb(slider->GetThumbRect());
    slider->ClientToScreen(&thumb);
    EXPECT_GE(client.bottom - thumb.bottom, margin.bottom) << "the thumb sits on the window's bottom edge";
    for (CWnd* control : preview->m_pToolBar->GetChildren()) {
        SCOPED_TRACE(control->GetDlgCtrlID());
        CRect r;
        control->GetWindowRect(&r);
        EXPECT_GE(r.left - client.left, margin.right);
        EXPECT_GE(client.right - r.right, margin.right);
        EXPECT_GE(client.bottom - r.bottom, margin.bottom);
    }
    EXPECT_EQ(preview->m_pToolBar->GetChildren().size(), 3u);
}

TEST_F(PrintPlacementTest, CloseBringsBackTheEditorItsMenusAndItsBars)
{
    StartWithAFrame();
    CView* editor = frame->GetActiveView();
    CMenu* menu = frame->GetMenu();
    ASSERT_NE(menu, nullptr);
    std::vector<CControlBar*> shown;
    for (CControlBar* bar : frame->m_listControlBars)
        if (bar->IsWindowVisible()) shown.push_back(bar);
    ASSERT_FALSE(shown.empty());
    Command(ID_FILE_PRINT_PREVIEW_APP);
    CMyPreviewView* preview = Preview();
    ASSERT_NE(preview, nullptr);
    for (CControlBar* bar : shown) EXPECT_FALSE(bar->IsWindowVisible());
    EXPECT_FALSE(editor->IsWindowVisible());
    preview->m_pToolBar->SendMessage(WM_COMMAND, MAKEWPARAM(kPreviewCloseButton, BN_CLICKED), 0);
    PumpWaitingMessages();
    EXPECT_EQ(frame->GetActiveView(), editor);
    EXPECT_TRUE(editor->IsWindowVisible());
    for (CControlBar* bar : shown) EXPECT_TRUE(bar->IsWindowVisible());
    for (int i = 0; i < menu->GetMenuItemCount(); ++i)
        EXPECT_FALSE(menu->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) << i;
    // Nothing printed on the way.
    EXPECT_TRUE(CModalScript::Records(ModalKind::PrintDialog).empty());
}

// View > System Tool Bar shows and hides the editor's toolbar, and is greyed while the print
// preview stands in the editor's place: the toolbar goes with the editor, and a choice there
// would change nothing. Closing the preview brings the command back with the toolbar as it was.
TEST_F(PrintPlacementTest, TheSystemToolBarIsGreyedWhileThePrintPreviewHidesTheEditor)
{
    StartWithAFrame();
    CToolBar* toolbar = frame->GetEditorToolBar();
    ASSERT_NE(toolbar, nullptr);
    auto state = [&] {
        CTestCmdUI ui;
        ui.m_nID = ID_SYSTEM_TOOLBAR;
        frame->OnCmdMsg(ID_SYSTEM_TOOLBAR, static_cast<int>(CN_UPDATE_COMMAND_UI), &ui, nullptr);
        return std::pair<bool, bool>(ui.m_bEnabled, ui.m_bChecked);
    };
    EXPECT_EQ(state(), std::make_pair(true, true));
    Command(ID_SYSTEM_TOOLBAR);
    EXPECT_FALSE(toolbar->IsWindowVisible());
    EXPECT_EQ(state(), std::make_pair(true, false));
    Command(ID_SYSTEM_TOOLBAR);
    EXPECT_TRUE(toolbar->IsWindowVisible());

    Command(ID_FILE_PRINT_PREVIEW_APP);
    CMyPreviewView* preview = Preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(state().first) << "the command is offered while the editor and its toolbar are hidden";
    preview->m_pToolBar->SendMessage(WM_COMMAND, MAKEWPARAM(kPreviewCloseButton, BN_CLICKED), 0);
    PumpWaitingMessages();
    EXPECT_EQ(state(), std::make_pair(true, true));
    EXPECT_TRUE(toolbar->IsWindowVisible());
}

// ---- the browser preview view ----------------------------------------------------------------

struct BrowserViewTest : ShellAppTest {
    std::string tmp;
    std::string savedTmp;
    bool hadTmp = false;
    CBrowserPreviewView* view = nullptr;
    void SetUp() override
    {
        ShellAppTest::SetUp();
        // A temporary folder whose name a page must escape.
        tmp = folder.File("tmp & \"quoted\"");
        std::filesystem::create_directories(tmp);
        hadTmp = std::getenv("TMPDIR") != nullptr;
        if (hadTmp) savedTmp = std::getenv("TMPDIR");
        ::setenv("TMPDIR", tmp.c_str(), 1);
    }
    void TearDown() override
    {
        CBrowserPreviewView::SetFailGifWritesForTest(false);
        if (view && view->GetSafeHwnd()) view->DestroyWindow();
        ShellAppTest::TearDown();
        if (hadTmp) ::setenv("TMPDIR", savedTmp.c_str(), 1);
        else ::unsetenv("TMPDIR");
    }
    void StartView()
    {
        Start();
        view = new CBrowserPreviewView;
        ASSERT_TRUE(view->Create(RECT{0, 0, 300, 300}, app->GetEditorView()));
    }
    std::vector<std::string> Listing(const std::filesystem::path& where) const
    {
        std::vector<std::string> names;
        // Qt keeps its runtime folder under TMPDIR when XDG_RUNTIME_DIR is unset: not ours.
        for (const auto& entry : std::filesystem::directory_iterator(where))
            if (entry.path().filename().string().rfind("runtime-", 0) != 0) names.push_back(entry.path().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(BrowserViewTest, TwoPreviewsLeaveOnlyTheSecondGifAndPageWhichGoWithTheView)
{
    StartView();
    view->WritePreview();
    const std::string firstGif = view->GetGifPath();
    ASSERT_FALSE(firstGif.empty());
    view->WritePreview();
    const std::filesystem::path own = view->GetFolder();
    const std::string gif = view->GetGifPath(), page = view->GetPagePath();
    EXPECT_NE(gif, firstGif);
    EXPECT_EQ(own.parent_path(), std::filesystem::path(tmp));
    EXPECT_EQ(Listing(tmp), std::vector<std::string>{own.string()});
    std::vector<std::string> pair{gif, page};
    std::sort(pair.begin(), pair.end());
    EXPECT_EQ(Listing(own), pair);
    struct stat st {};
    ASSERT_EQ(::stat(own.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(gif.substr(gif.size() - 4), ".gif");
    EXPECT_EQ(page.substr(page.size() - 4), ".htm");

    // giflib reads the one-frame project's GIF.
    int error = 0;
    GifFileType* decoded = DGifOpenFileName(gif.c_str(), &error);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(DGifSlurp(decoded), GIF_OK);
    EXPECT_EQ(decoded->ImageCount, 1);
    int outW = 0, outH = 0;
    GetScene().GetOutputSize(outW, outH);
    EXPECT_EQ(decoded->SWidth, outW);
    DGifCloseFile(decoded, &error);

    // The page points at it with the URL escaped for the attribute.
    std::ifstream in(page, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().find('\0'), std::string::npos);
    std::string url = "file://" + own.string() + "/" + std::filesystem::path(gif).filename().string();
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{{" ", "%20"}, {"\"", "%22"}})
        for (size_t at = url.find(from); at != std::string::npos; at = url.find(from, at + to.size()))
            url.replace(at, from.size(), to);
    for (size_t at = url.find('&'); at != std::string::npos; at = url.find('&', at + 5)) url.replace(at, 1, "&amp;");
    EXPECT_EQ(text.str(), "<html><body><p><img src=\"" + url + "\"></p></body></html>\n");

    view->ShowPreview();
    EXPECT_EQ(view->GetShownFrame(), 0);
    EXPECT_EQ(view->GetPictureSize(), CSize(outW, outH));

    view->DestroyWindow();
    view = nullptr;
    EXPECT_FALSE(std::filesystem::exists(own));
    EXPECT_TRUE(Listing(tmp).empty());
}

TEST_F(BrowserViewTest, AGifThatCannotBeWrittenIsReportedAndShowsAnEmptyPage)
{
    StartView();
    view->WritePreview();
    view->ShowPreview();
    ASSERT_EQ(view->GetShownFrame(), 0);
    CBrowserPreviewView::SetFailGifWritesForTest(true);
    view->WritePreview();
    view->ShowPreview();
    EXPECT_EQ(view->GetShownFrame(), -1);
    EXPECT_TRUE(view->GetGifPath().empty());
    EXPECT_NE(GetStatusText().find("could not be written"), std::string::npos) << GetStatusText();
    EXPECT_TRUE(Listing(view->GetFolder()).empty());
}

TEST_F(BrowserViewTest, BrowserModePlaysTheAnimationWithItsDelays)
{
    Start();
    Command(ID_NEW_BLANK_FRAME);
    Command(ID_NEW_BLANK_FRAME);
    ASSERT_EQ(GetScene().GetFrameList()->GetCount(), 3);
    Command(ID_BROWSER_MODE);
    ASSERT_EQ(app->GetEditorMode(), kBrowserMode);
    auto* browser = dynamic_cast<CBrowserPreviewView*>(app->GetBrowserView());
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->IsWindowVisible());
    EXPECT_EQ(browser->GetDlgCtrlID(), 1000);
    EXPECT_EQ(browser->GetWindowText(), "IE");
    const int first = browser->GetShownFrame();
    ASSERT_GE(first, 0);
    // A delay passes and another frame shows.
    EXPECT_TRUE(PumpUntil([&] { return browser->GetShownFrame() != first; }, 5000));
    const std::filesystem::path own = browser->GetFolder();
    EXPECT_TRUE(std::filesystem::exists(own));
    Command(ID_EDIT_MODE);
    EXPECT_FALSE(browser->IsWindowVisible());
    Close();
    EXPECT_FALSE(std::filesystem::exists(own));
}

// ---- modes ----------------------------------------------------------------------------------

struct ModesTest : ShellAppTest {
    int prepared = 0;
    int previewsMade = 0;
    bool cancel = false;
    CWnd* browser = nullptr;
    void StartModes()
    {
        CShellServices& s = GetShellServices();
        s.prepareFramesForPreview = [this] {
            ++prepared;
            return !cancel;
        };
        s.createPreviewWindow = [this](CWnd* view) {
            ++previewsMade;
            auto* w = new CWnd;
            w->CreateEx(0, "AfxWnd", "", WS_CHILD, RECT{0, 0, 100, 100}, view, 1329);
            return w;
        };
        s.createBrowserView = [this](CWnd* view) {
            browser = new CWnd;
            browser->CreateEx(0, "AfxWnd", "", WS_CHILD, RECT{0, 0, 100, 100}, view, 1330);
            return browser;
        };
        Start();
    }
    void TearDown() override
    {
        ShellAppTest::TearDown();
        delete browser;
    }
};

TEST_F(ModesTest, PreviewTwiceRendersTwiceAndKeepsItsWindow)
{
    StartModes();
    Command(ID_PREVIEW_MODE);
    ASSERT_EQ(app->GetEditorMode(), kPreviewMode);
    CWnd* preview = app->GetPreviewWindow();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(app->GetEditorView()->GetCurrentChild(), preview);
    EXPECT_TRUE(preview->IsWindowVisible());
    EXPECT_FALSE(app->GetCanvasHost()->IsWindowVisible());
    Command(ID_PREVIEW_MODE);
    EXPECT_EQ(prepared, 2);
    EXPECT_EQ(previewsMade, 1);
    EXPECT_EQ(app->GetPreviewWindow(), preview);
    EXPECT_EQ(app->GetEditorMode(), kPreviewMode);
    CToolBar* bar = frame->GetEditorToolBar();
    EXPECT_TRUE(bar->GetButtonStyle(bar->CommandToIndex(ID_PREVIEW_MODE)) & TBBS_CHECKED);
    EXPECT_FALSE(bar->GetButtonStyle(bar->CommandToIndex(ID_EDIT_MODE)) & TBBS_CHECKED);
    Command(ID_EDIT_MODE);
    EXPECT_EQ(app->GetPreviewWindow(), nullptr);
    EXPECT_EQ(app->GetEditorView()->GetCurrentChild(), app->GetCanvasHost());
    EXPECT_TRUE(app->GetCanvasHost()->IsWindowVisible());
}

TEST_F(ModesTest, ACancelledRenderingLeavesTheModeUnchanged)
{
    StartModes();
    cancel = true;
    Command(ID_PREVIEW_MODE);
    EXPECT_EQ(app->GetEditorMode(), kEditMode);
    EXPECT_EQ(app->GetPreviewWindow(), nullptr);
    Command(ID_BROWSER_MODE);
    EXPECT_EQ(app->GetEditorMode(), kEditMode);
    EXPECT_TRUE(frame->IsSecondPaneShown());
    EXPECT_EQ(prepared, 2);
}

TEST_F(ModesTest, BrowserModeHidesTheLowerPaneAndEditModeShowsItAgain)
{
    StartModes();
    ASSERT_TRUE(frame->IsSecondPaneShown());
    Command(ID_BROWSER_MODE);
    EXPECT_EQ(app->GetEditorMode(), kBrowserMode);
    EXPECT_FALSE(frame->IsSecondPaneShown());
    EXPECT_TRUE(browser->IsWindowVisible());
    EXPECT_EQ(app->GetEditorView()->GetCurrentChild(), browser);
    Command(ID_EDIT_MODE);
    EXPECT_TRUE(frame->IsSecondPaneShown());
    EXPECT_FALSE(browser->IsWindowVisible());
    // A lower pane the user had hidden stays hidden.
    Command(ID_TIMELINE_FRAMEEDITOR);
    EXPECT_FALSE(frame->IsSecondPaneShown());
    Command(ID_BROWSER_MODE);
    Command(ID_EDIT_MODE);
    EXPECT_FALSE(frame->IsSecondPaneShown());
}

TEST_F(ModesTest, PreviewBrowserEditRestoresTheToolBarOnlyWhenItWasVisible)
{
    StartModes();
    CControlBar* tool = app->GetToolBarWnd();
    for (bool visibleBefore : {true, false}) {
        frame->ShowControlBar(tool, visibleBefore, FALSE);
        Command(ID_PREVIEW_MODE);
        EXPECT_FALSE(tool->IsWindowVisible());
        Command(ID_BROWSER_MODE);
        EXPECT_FALSE(tool->IsWindowVisible());
        Command(ID_EDIT_MODE);
        EXPECT_EQ(tool->IsWindowVisible() != FALSE, visibleBefore);
    }
}

TEST_F(ShellAppTest, TimeLineWithBothPartsShownHidesTheTimelineAndAgainShowsIt)
{
    Start();
    // A stand-in frame bar: its splitter of frame editor (column 0) and timeline (column 1).
    CWnd* host = frame->GetMainSplitter()->GetView(1, 0);
    auto* bar = new CWnd;
    ASSERT_TRUE(bar->CreateEx(0, "AfxWnd", "", WS_CHILD | WS_VISIBLE, RECT{0, 0, 600, 150}, host, 5000));
    auto* split = new CPaneSplitterWnd(0);
    split->SetSection("SplitterWndTime");
    ASSERT_TRUE(split->CreateSplitter(bar, RUNTIME_CLASS(CSpliteView), RUNTIME_CLASS(CSpliteView), nullptr, 1));
    app->AttachFrameBar(bar, nullptr);
    PumpUntil([] { return false; }, 30);

    Command(ID_VIEW_TIMELINE);
    EXPECT_TRUE(split->IsHidden(1));
    EXPECT_TRUE(frame->IsSecondPaneShown());
    Command(ID_VIEW_TIMELINE);
    EXPECT_FALSE(split->IsHidden(1));
    // With the frame editor hidden, TimeLine hides the whole lower pane; again shows it.
    Command(ID_VIEW_FRAME_EDITOR);
    EXPECT_TRUE(split->IsHidden(0));
    Command(ID_VIEW_TIMELINE);
    EXPECT_FALSE(frame->IsSecondPaneShown());
    Command(ID_VIEW_TIMELINE);
    EXPECT_TRUE(frame->IsSecondPaneShown());
    EXPECT_FALSE(split->IsHidden(1));
    // F9's command shows both parts again.
    Command(ID_TIMELINE_FRAMEEDITOR);
    EXPECT_FALSE(frame->IsSecondPaneShown());
    Command(ID_TIMELINE_FRAMEEDITOR);
    EXPECT_TRUE(frame->IsSecondPaneShown());
    EXPECT_FALSE(split->IsHidden(0));
    EXPECT_FALSE(split->IsHidden(1));
    delete split;
}

TEST_F(ShellAppTest, LoadDefaultWindowsLayoutReadsTheShippedFileAndNeverWritesIt)
{
    const std::string shipped = folder.File("VLMDefault.ini");
    std::filesystem::copy_file(std::string(VEXALOOM_SOURCE_DIR) + "/resources/VLMDefault.ini", shipped);
    auto bytes = [](const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytes(shipped);
    GetAppProfile().SetPath(folder.File("VLM.ini"));
    GetAppProfile().WriteProfileString("SplitterWnd6", "Panes_0", "-1 300 -1 100");
    Start();
    Command(ID_TIMELINE_FRAMEEDITOR);
    frame->ShowControlBar(app->GetToolBarWnd(), FALSE, FALSE);
    EXPECT_EQ(frame->GetMainSplitter()->GetPaneSize(0), 300);
    Command(ID_LOAD_DEFAULT_LAYOUT);
    EXPECT_EQ(bytes(shipped), before);
    EXPECT_TRUE(frame->IsSecondPaneShown());
    EXPECT_TRUE(app->GetToolBarWnd()->IsWindowVisible());
    EXPECT_EQ(frame->GetMainSplitter()->GetPaneSize(0), 520);
    EXPECT_EQ(GetAppProfile().GetPath(), folder.File("VLM.ini"));
    EXPECT_FALSE(std::filesystem::exists(folder.File("VLMDefault.tmp.ini")));
}

TEST_F(ShellAppTest, TheToolBarKeepsThePalettesWidthWhateverTheStoredLayoutSays)
{
    // A stored layout as narrow as the shipped one: the bar still shows eight buttons a row, at
    // start-up and after the default layout is loaded.
    std::filesystem::copy_file(std::string(VEXALOOM_SOURCE_DIR) + "/resources/VLMDefault.ini", folder.File("VLMDefault.ini"));
    GetAppProfile().SetPath(folder.File("VLM.ini"));
    GetAppProfile().WriteProfileInt("Vexaloom-Bar2448", "BarID", 2448);
    GetAppProfile().WriteProfileInt("Vexaloom-Bar2448", "DockBar", AFX_IDW_DOCKBAR_LEFT);
    GetAppProfile().WriteProfileInt("Vexaloom-Bar2448", "sizeVert.cx", 72);
    Start();
    auto* bar = dynamic_cast<CToolDockBar*>(app->GetToolBarWnd());
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->GetHostedWindow(), nullptr);
    const int row = 8 * CToolPaletteDlg::ButtonSize();
    const auto paletteWidth = [&] {
        PumpUntil([] { return false; }, 30);
        CRect client;
        bar->GetHostedWindow()->GetClientRect(&client);
        return client.Width();
    };
    EXPECT_GE(paletteWidth(), row);
    EXPECT_GE(bar->GetBarSize().cx, row);
    Command(ID_LOAD_DEFAULT_LAYOUT);
    EXPECT_GE(paletteWidth(), row);
    // What the layout stores is that width, so the next start begins with it too.
    EXPECT_GE(static_cast<int>(GetAppProfile().GetProfileInt("Vexaloom-Bar2448", "sizeVert.cx", 0)), row);
}

TEST_F(ShellAppTest, TheEditorShowsTheCanvasBetweenRulersAndTheRulerChoiceIsKept)
{
    GetAppProfile().SetPath(folder.File("VLM.ini"));
    Start();
    CSceneWnd* canvas = app->GetCanvas();
    ASSERT_NE(canvas, nullptr);
    CRulerSplitter* splitter = GetRulerSplitter();
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(canvas->GetParent(), splitter->GetSceneView());
    EXPECT_EQ(canvas->GetWindowText(), "Scene");
    EXPECT_EQ(splitter->AreRulersShown(), 1);
    EXPECT_TRUE(splitter->GetHorizontalRuler()->IsWindowVisible());
    Command(ID_VIEW_RULER);
    EXPECT_EQ(splitter->AreRulersShown(), 0);
    EXPECT_EQ(GetAppProfile().GetProfileInt("ruler", "Show", -1), 0);
    EXPECT_FALSE(splitter->GetHorizontalRuler()->IsWindowVisible());
    Command(ID_VIEW_RULER);
    EXPECT_EQ(GetAppProfile().GetProfileInt("ruler", "Show", -1), 1);

    // A project larger than the window scrolls; the main window's size reaches the canvas.
    CScene& scene = GetScene();
    scene.SetCanvasSize(2000, 1500);
    const float offsets[][2] = {{200, 150}, {900, 700}, {1500, 300}, {500, 1100}, {1300, 1000}};
    int selected = 2;
    for (const auto& at : offsets) {
        CBezierPath path;
        CBezierNodeArray nodes;
        nodes.SetSize(4);
        const CFPoint pts[4] = {{at[0], at[1]}, {at[0] + 300, at[1]}, {at[0] + 300, at[1] + 200}, {at[0], at[1] + 200}};
        for (int i = 0; i < 4; ++i) nodes[i].point = nodes[i].control1 = nodes[i].control2 = pts[i];
        path.SetNodes(nodes);
        path.SetClosed(1);
        auto curve = std::make_unique<CCurver>(path, 6);
        CDecorationSet decorations;
        auto face = std::make_unique<CFaceDecoration>();
        face->fill.color = 0xFF000000u | (0x3050A0u + 0x302010u * static_cast<DWORD>(selected + 2));
        decorations.Add(std::move(face));
        curve->SetDecorations(decorations);
        curve->SetSelected(selected-- == 0);
        scene.AddObject(std::move(curve));
    }
    GetViewTransform().SetOrigin(CFPoint(1000.0f, 750.0f));
    UpdateCanvasScrollBars(canvas, 1);
    EXPECT_TRUE(canvas->GetStyle() & WS_HSCROLL);
    EXPECT_TRUE(canvas->GetStyle() & WS_VSCROLL);
    canvas->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 150), 0);
    canvas->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 100), 0);
    EXPECT_EQ(splitter->GetHorizontalRuler()->GetOriginX(), 150);
    splitter->UpdateRulers(3, 240, 180);
    CRect before;
    canvas->GetClientRect(&before);
    CRect outer;
    frame->GetWindowRect(&outer);
    frame->MoveWindow(outer.left, outer.top, outer.Width() + 60, outer.Height() + 40);
    PumpUntil([] { return false; }, 50);
    CRect after;
    canvas->GetClientRect(&after);
    EXPECT_EQ(after.Width(), before.Width() + 60);
    if (const char* shots = std::getenv("VEXALOOM_SHOT_FOLDER")) {
        // The same project as a file, for trying the canvas by hand.
        scene.SaveFile(std::string(shots) + "/w1-22-fixture.anb");
        // The editor alone, on a light project, so that the picture shows the canvas.
        if (frame->IsSecondPaneShown()) frame->ToggleSecondPane();
        scene.GetProjectSet().fillColor = 0xFFFFFFFF;
        GetGLRenderer()->background = 0xFFFFFFFF;
        PumpUntil([] { return false; }, 50);
        UpdateCanvasScrollBars(canvas, 0);
        canvas->Redraw();
        PumpUntil([] { return false; }, 50);
        splitter->UpdateRulers(3, 240, 180);
        frame->Impl()->outer->grab().save(QString::fromStdString(std::string(shots) + "/w1-22-canvas.png"));
    }
}

} // namespace
