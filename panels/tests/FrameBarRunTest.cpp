// The frame bar in the running program, used as a new user would: the program starts through
// its own start-up, then frames are added with the toolbar and the Insert key, each gets its own
// shape drawn with the drawing tools, a delay comes from the delay menu, a thumbnail is dragged
// onto another, the drag is undone and redone through the bar's own Undo and Redo, and Record
// sound plays the animation with the audio tool current. With VEXALOOM_FRAMEBAR_SHOT set, the
// main window is saved there as a picture afterwards.

#include "media/tests/AudioTestUtil.h"
#include "model/Comandmanger.h"
#include "model/Frame.h"
#include "model/GraphObj.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "panels/FrameBar.h"
#include "panels/FrameStrip.h"
#include "platform/Folders.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/TestFolder.h"
#include "platform/WndImpl.h"
#include "platform/tests/ChildProcess.h"
#include "shell/MainFrm.h"
#include "shell/ShellServices.h"
#include "shell/VexaloomApp.h"
#include "geometry/ViewTransform.h"
#include "tools/SelectTool.h"
#include "tools/ToolManager.h"
#include "tools/tests/DrawScript.h"
#include "shell/tests/ProgramRun.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

namespace fs = std::filesystem;

struct FrameBarRunTest : ::testing::Test {
    CTestFolder folder;
    std::unique_ptr<CVexaloomApp> app;

    void SetUp() override
    {
        ResetProgramState();
        // What an installation ships beside the program: pictures, cursors and the first layout.
        const fs::path shipped = fs::path(GetExecutableFolder()).parent_path() / "resources";
        for (const char* dir : {"bitmaps", "cursors", "Data"})
            fs::copy(shipped / dir, fs::path(folder.Path()) / dir, fs::copy_options::recursive);
        fs::copy_file(shipped / "VLMDefault.ini", folder.File("VLMDefault.ini"));
    }
    void TearDown() override
    {
        StopProgram(app);
    }
    // The program's own loop: each message is offered to the windows' PreTranslateMessage first.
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
};

// One shape of its own on the current frame, drawn with a drawing tool on the canvas in a colour
// of its own: a rectangle, an ellipse, a star in two drags, a free-hand shape.
bool DrawShape(int frame)
{
    CScene& scene = GetScene();
    int w = 0, h = 0;
    scene.GetCanvasSize(w, h);
    const RECT project = GetViewTransform().SceneToViewRect(RECT{0, 0, w, h});
    auto at = [&](int x, int y) { return POINT{project.left + x * (project.right - project.left) / 100, project.top + y * (project.bottom - project.top) / 100}; };
    const DWORD colours[] = {0xFFE04030u, 0xFF30A050u, 0xFF3060E0u, 0xFFF0C020u};
    PickFaceColour(colours[frame]);
    switch (frame) {
    case 0:
        if (!ChooseTool(373)) return false;
        DragOnCanvas(at(20, 25), {at(50, 50), at(80, 75)});
        break;
    case 1:
        if (!ChooseTool(380)) return false;
        DragOnCanvas(at(15, 20), {at(50, 50), at(85, 80)});
        break;
    case 2:
        if (!ChooseTool(333)) return false;
        DragOnCanvas(at(15, 50), {at(50, 50), at(85, 50)}, 0);
        DragOnCanvas(at(50, 60), {at(50, 65), at(50, 68)});
        break;
    default:
        if (!ChooseTool(308)) return false;
        DragOnCanvas(at(20, 50), {at(30, 25), at(55, 15), at(80, 30), at(85, 60), at(65, 85), at(35, 85), at(20, 65)});
        break;
    }
    return true;
}

}  // namespace

TEST_F(FrameBarRunTest, AddShapeDelayDragUndoRedo)
{
    // Record sound needs an input that opens: ALSA's null device stands in for the microphone.
    audiotest::CAlsaDevices::Get().UseNull();
    struct RestoreDevices {
        ~RestoreDevices() { SetWaveDeviceNames("", ""); }
    } restoreDevices;
    ASSERT_TRUE(StartProgram(app));
    CMainFrame* frame = app->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    frame->MoveWindow(0, 0, 1024, 720);
    Pump();
    CFrameBar* bar = GetFrameBar();
    ASSERT_NE(bar, nullptr);
    CFrameStrip* strip = bar->GetFrameStrip();
    ASSERT_NE(strip, nullptr);
    CScene& scene = GetScene();
    CFrameList& frames = *scene.GetFrameList();
    const int objectsAtStart = scene.GetObjectCount();
    GetComandManager().Clear();

    // 1. New Frame twice from the toolbar, then Insert with the cursor over the strip.
    bar->PostMessage(WM_COMMAND, ID_FRAME_NEW, 0);
    bar->PostMessage(WM_COMMAND, ID_FRAME_NEW, 0);
    Pump();
    CRect stripRect;
    strip->GetWindowRect(&stripRect);
    SetCursorPos(stripRect.CenterPoint().x, stripRect.CenterPoint().y);
    strip->PostMessage(WM_KEYDOWN, VK_INSERT, 1);
    Pump();
    ASSERT_EQ(frames.GetCount(), 4);

    // 2. A different shape on each frame, the frame chosen on the strip, the shape drawn with the
    // drawing tools.
    auto click = [&](int index, UINT message, WPARAM keys) {
        const RECT cell = strip->GetLayout().Cell(index);
        const int x = (cell.left + cell.right) / 2;
        const int y = (cell.top + cell.bottom) / 2 - strip->GetScrollPosition();
        strip->PostMessage(message, keys, MAKELPARAM(x, y));
        Pump();
    };
    const char* kinds[] = {"Curver", "Elipse", "star", "Curver"};
    for (int i = 0; i < 4; ++i) {
        click(i, WM_LBUTTONDOWN, MK_LBUTTON);
        click(i, WM_LBUTTONUP, 0);
        ASSERT_EQ(frames.GetCurrentIndex(), i);
        ASSERT_TRUE(DrawShape(i)) << i;
        Pump();
        ASSERT_EQ(scene.GetObjectCount(), objectsAtStart + i + 1) << "no shape drawn on frame " << i;
        EXPECT_EQ(scene.GetObjectAt(objectsAtStart + i)->GetTypeName(), kinds[i]);
    }
    scene.SelectNone();
    const int d = frames.GetAt(0)->GetInfo().delay;

    // 3. "200 Milliseconds" for frame 2 from the delay menu.
    click(1, WM_LBUTTONDOWN, MK_LBUTTON);
    click(1, WM_LBUTTONUP, 0);
    ASSERT_EQ(frames.GetCurrentIndex(), 1);
    CModalScript::Push(ModalKind::PopupMenu, 1581);
    bar->PostMessage(WM_COMMAND, ID_FRAME_DELAY_MENU, 0);
    Pump();
    EXPECT_EQ(frames.GetAt(1)->GetInfo().delay, 20);

    // 4. Frame 4's thumbnail dragged onto frame 2's.
    click(3, WM_LBUTTONDOWN, MK_LBUTTON);
    click(2, WM_MOUSEMOVE, MK_LBUTTON);
    click(1, WM_MOUSEMOVE, MK_LBUTTON);
    click(1, WM_LBUTTONUP, 0);

    auto delays = [&] {
        std::vector<int> out;
        for (int i = 0; i < frames.GetCount(); ++i) out.push_back(frames.GetAt(i)->GetInfo().delay);
        return out;
    };
    // The shape drawn on frame k, where it is now.
    auto shapeFrames = [&] {
        std::vector<std::pair<int, int>> out;
        for (int k = objectsAtStart; k < scene.GetObjectCount(); ++k)
            out.emplace_back(scene.GetObjectAt(k)->GetStartFrame(), scene.GetObjectAt(k)->GetEndFrame());
        return out;
    };
    const std::vector<int> movedDelays{d, d, 20, d};
    const std::vector<std::pair<int, int>> movedShapes{{0, 1}, {2, 3}, {3, 4}, {1, 2}};
    EXPECT_EQ(delays(), movedDelays);
    EXPECT_EQ(shapeFrames(), movedShapes);
    EXPECT_EQ(frames.GetCurrentIndex(), 1);

    // 5. Undo, then Redo, through the bar.
    bar->PostMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
    Pump();
    EXPECT_EQ(delays(), (std::vector<int>{d, 20, d, d}));
    EXPECT_EQ(shapeFrames(), (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}, {3, 4}}));
    bar->PostMessage(WM_COMMAND, ID_EDIT_REDO, 0);
    Pump();
    EXPECT_EQ(delays(), movedDelays);
    EXPECT_EQ(shapeFrames(), movedShapes);

    // 6. Record sound: the audio tool becomes current, its page asks for the file to record
    // into, and the animation plays once with the page's recorder timing it.
    int plays = 0;
    GetShellServices().startPlayer = [&](CMainFrame*, const std::string& sound, void* recorder) {
        ++plays;
        EXPECT_TRUE(sound.empty()) << "a recording plays nothing";
        EXPECT_NE(recorder, nullptr);
        return std::unique_ptr<CPlayerLink>();
    };
    CModalScript::Push(ModalKind::FileDialog, ModalAnswer{IDOK, {folder.File("narration")}});
    bar->PostMessage(WM_COMMAND, ID_FRAME_RECORD_SOUND, 0);
    Pump();
    EXPECT_EQ(GetScene().GetAudioFile(), folder.File("narration.wav"));
    EXPECT_EQ(plays, 1);
    ASSERT_NE(GetCurrentToolResolved(), nullptr);
    EXPECT_EQ(GetCurrentToolResolved()->GetId(), CAudioTool::kId);
    EXPECT_FALSE(bar->IsPlaying()) << "Play and Record sound are enabled again";

    // Every thumbnail drawn, for the picture.
    frames.RenderStaleFrames();
    strip->RedrawWindow();
    Pump();
    for (int i = 0; i < 4; ++i) EXPECT_NE(frames.GetAt(i)->GetThumbnail(), nullptr);
    if (const char* shot = std::getenv("VEXALOOM_FRAMEBAR_SHOT")) {
        QWidget* window = frame->Impl() ? frame->Impl()->outer.data() : nullptr;
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->grab().save(QString::fromLocal8Bit(shot)));
    }
}

// The same run once on a real X server, in a child of this test program, with the picture of the
// main window kept: the frame bar with the four thumbnails of the drawn shapes and their captions.
TEST(FrameBarXvfbRun, TheScriptedRunOnARealDisplayKeepsItsPicture)
{
    CTestFolder folder;
    const std::string shot = folder.File("framebar.png");
    std::string skip;
    const int code = child_process::RerunOnXvfb(420, "FrameBarRunTest.AddShapeDelayDragUndoRedo", "VEXALOOM_FRAMEBAR_SHOT",
                                                shot, folder.File("out.txt"), folder.File("err.txt"), skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    EXPECT_EQ(code, 0) << "the run on the X server failed; its output is in " << folder.File("out.txt");
    ASSERT_TRUE(std::filesystem::exists(shot));
    EXPECT_GE(QImage(QString::fromStdString(shot)).width(), 1000);
}
