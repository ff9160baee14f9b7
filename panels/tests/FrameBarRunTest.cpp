// The frame bar in the running program, used as a new user would: the program starts through
// its own start-up, then frames are added with the toolbar and the Insert key, each gets its own
// shape, a delay comes from the delay menu, a thumbnail is dragged onto another, and the drag is
// undone and redone through the bar's own Undo and Redo. With VEXALOOM_FRAMEBAR_SHOT set, the
// main window is saved there as a picture afterwards.

#include "geometry/BezierPath.h"
#include "model/Comandmanger.h"
#include "model/Curver.h"
#include "model/DecorationSet.h"
#include "model/FaceDecoration.h"
#include "model/Ellipse.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "model/Star.h"
#include "panels/FrameBar.h"
#include "panels/FrameStrip.h"
#include "platform/Folders.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/TestFolder.h"
#include "platform/WndImpl.h"
#include "shell/MainFrm.h"
#include "shell/ShellServices.h"
#include "shell/VexaloomApp.h"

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
        CModalScript::Reset();
        ResetMessageQueue();
        GetShellServices() = CShellServices{};
        // What an installation ships beside the program: pictures, cursors and the first layout.
        const fs::path shipped = fs::path(GetExecutableFolder()).parent_path() / "resources";
        for (const char* dir : {"bitmaps", "cursors", "Data"})
            fs::copy(shipped / dir, fs::path(folder.Path()) / dir, fs::copy_options::recursive);
        fs::copy_file(shipped / "VLMDefault.ini", folder.File("VLMDefault.ini"));
    }
    void TearDown() override
    {
        if (app && app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        PumpWaitingMessages();
        if (app) app->ExitInstance();
        app.reset();
        PumpWaitingMessages();
        ResetMessageQueue();
        GetShellServices() = CShellServices{};
        CModalScript::Reset();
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

// One shape of its own on a frame: the drawing tools make these; here they are put in directly.
void AddShape(int frame)
{
    CScene& scene = GetScene();
    int w = 0, h = 0;
    scene.GetCanvasSize(w, h);
    std::unique_ptr<CGraphObj> object;
    const RECT box{w / 4, h / 4, w * 3 / 4, h * 3 / 4};
    if (frame == 1) {
        auto ellipse = std::make_unique<CEllipse>();
        ellipse->BuildPath(&box);
        object = std::move(ellipse);
    } else {
        CBezierPath path;
        const RECT r = frame == 0 ? box : RECT{w / 8 * (frame + 1), h / 6, w / 8 * (frame + 3), h * 5 / 6};
        path.CreateShape(frame == 2 ? 3 : 0, &r, 0.0f);
        path.SetClosed(1);
        object = std::make_unique<CCurver>(path);
    }
    // Each shape filled in a colour of its own.
    const DWORD colours[] = {0xFFE04030u, 0xFF30A050u, 0xFF3060E0u, 0xFFF0C020u};
    object->GetDecorations().DeleteAll();
    auto face = std::make_unique<CFaceDecoration>();
    face->fill.type = CFillStyle::kColor;
    face->fill.color = colours[frame];
    object->GetDecorations().Add(std::move(face));
    object->SetFrameRange(frame, frame + 1);
    object->OnAfterLoad();
    object->Invalidate(1);
    scene.AddObject(std::move(object));
    scene.GetFrameList()->InvalidateRange(frame, frame + 1);
}

}  // namespace

TEST_F(FrameBarRunTest, AddShapeDelayDragUndoRedo)
{
    app = std::make_unique<CVexaloomApp>();
    app->m_bQuietStart = TRUE;
    CModalScript::Push(ModalKind::MessageBox, IDOK);  // the offscreen screen is below the display requirement
    ASSERT_TRUE(app->InitInstance());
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

    // 2. A different shape on each frame.
    for (int i = 0; i < 4; ++i) AddShape(i);
    const int d = frames.GetAt(0)->GetInfo().delay;

    // 3. "200 Milliseconds" for frame 2 from the delay menu.
    auto click = [&](int index, UINT message, WPARAM keys) {
        const RECT cell = strip->GetLayout().Cell(index);
        const int x = (cell.left + cell.right) / 2;
        const int y = (cell.top + cell.bottom) / 2 - strip->GetScrollPosition();
        strip->PostMessage(message, keys, MAKELPARAM(x, y));
        Pump();
    };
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
