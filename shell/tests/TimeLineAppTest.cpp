// The timeline in the running program: started through its own start-up (offscreen), a user's
// session with the frame bar's frames, the timeline's bars, rows and keys, its key-frame
// clipboard and undo. With VEXALOOM_SHOT set, the main window is saved there as a PNG.

#include "model/AddObjectComand.h"
#include "model/Comandmanger.h"
#include "model/Ellipse.h"
#include "model/FrameList.h"
#include "model/KeySet.h"
#include "model/KeyTrack.h"
#include "model/Scene.h"
#include "panels/FrameBar.h"
#include "panels/TCItem.h"
#include "panels/TimeLinePanel.h"
#include "platform/Clipboard.h"
#include "platform/DC.h"
#include "platform/ModalScript.h"
#include "platform/TestFolder.h"
#include "shell/MainFrm.h"
#include "shell/ShellServices.h"
#include "shell/VexaloomApp.h"
#include "shell/SceneWnd.h"
#include "geometry/ViewTransform.h"
#include "shell/tests/AppKeys.h"
#include "tools/tests/DrawScript.h"
#include "geometry/AffineMatrix.h"
#include "platform/tests/ChildProcess.h"

#include "platform/WndImpl.h"
#include "shell/tests/ProgramRun.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

std::vector<int> KeyFrames(CKeyTrack* track)
{
    std::vector<int> f;
    for (int i = 0; i < track->GetKeyCount(); ++i) f.push_back(track->GetKey(i)->GetFrame());
    return f;
}

CTCItem* RowOf(CGraphObj* o, const char* caption)
{
    std::vector<CTCItem*> stack{o->GetTimeLineItem()};
    while (!stack.empty()) {
        CTCItem* r = stack.back();
        stack.pop_back();
        if (r->caption == caption) return r;
        for (CTCItem* c = r->firstChild; c; c = c->nextSibling) stack.push_back(c);
    }
    return nullptr;
}

void Post(CWnd* wnd, UINT message, int x, int y, WPARAM flags = MK_LBUTTON)
{
    if (message == WM_LBUTTONUP) flags &= ~static_cast<WPARAM>(MK_LBUTTON);
    PostMessage(wnd->m_hWnd, message, flags, MAKELPARAM(x, y));
}

constexpr int kEllipseTool = 380;

struct TimeLineAppTest : ::testing::Test {
    CTestFolder folder;
    std::unique_ptr<CVexaloomApp> app;
    CMainFrame* frame = nullptr;

    void SetUp() override
    {
        ResetProgramState();
        ASSERT_TRUE(StartProgram(app));
        frame = app->GetMainFrame();
        ASSERT_NE(frame, nullptr);
        frame->MoveWindow(0, 0, 1100, 760);
        PumpUntil([] { return false; }, 30);
    }
    void TearDown() override
    {
        StopProgram(app);
    }
    static void Pump() { PumpUntil([] { return false; }, 20); }
    // An ellipse drawn with the ellipse tool on one frame, 60 x 40 scene units around (x, 120):
    // the frame made current, the tool chosen, a drag on the canvas.
    static CGraphObj* Shape(int frameIndex, float x)
    {
        CScene& scene = GetScene();
        scene.SetCurrentFrame(frameIndex, 1);
        Pump();
        EXPECT_TRUE(ChooseTool(kEllipseTool));
        CAffineMatrix toCanvas;
        GetViewTransform().GetMatrix(toCanvas);
        auto at = [&](float sx, float sy) {
            const CFPoint p = toCanvas.MapPointValue(CFPoint(sx, sy));
            return POINT{static_cast<LONG>(std::lround(p.x)), static_cast<LONG>(std::lround(p.y))};
        };
        const int before = scene.GetObjectCount();
        DragOnCanvas(at(x - 30.0f, 100.0f), {at(x, 120.0f), at(x + 30.0f, 140.0f)});
        Pump();
        EXPECT_EQ(scene.GetObjectCount(), before + 1);
        CGraphObj* drawn = scene.GetObjectCount() > before ? scene.GetObjectAt(scene.GetObjectCount() - 1) : nullptr;
        EXPECT_NE(drawn, nullptr);
        if (drawn) {
            EXPECT_EQ(drawn->GetTypeName(), "Elipse");
            EXPECT_EQ(drawn->GetStartFrame(), frameIndex);
            EXPECT_EQ(drawn->GetEndFrame(), frameIndex + 1);
        }
        return drawn;
    }
};

}  // namespace

TEST_F(TimeLineAppTest, AUsersSessionOnTheTimeline)
{
    auto* bar = dynamic_cast<CFrameBar*>(app->GetFrameBar());
    ASSERT_NE(bar, nullptr);
    auto* panel = dynamic_cast<CTimeLinePanel*>(bar->GetTimeLinePanel());
    ASSERT_NE(panel, nullptr) << "the timeline panel sits beside the thumbnail strip";
    CTimeLineWnd& timeline = panel->GetTimeLine();
    CObjectListWnd& list = panel->GetObjectList();
    EXPECT_EQ(app->GetTimeLineWnd(), &timeline);
    CScene& scene = GetScene();
    for (int i = 0; i < 9; ++i) bar->SendMessage(WM_COMMAND, ID_FRAME_NEW, 0);  // Ctrl+F
    Pump();
    int first = 0, count = 0;
    scene.GetFrameRange(first, count);
    ASSERT_EQ(count, 10);

    // 1. Three shapes on frames 0, 2 and 4. Idle rendering records each shown object's state
    // as keys where its tracks are still empty: at frame 0 here, as after drawing there.
    scene.SetCurrentFrame(0, 1);
    CGraphObj* a = Shape(0, 80.0f);
    CGraphObj* b = Shape(2, 160.0f);
    CGraphObj* c = Shape(4, 240.0f);
    ASSERT_TRUE(a && b && c);
    list.Redraw();
    Pump();
    const int s = timeline.GetScale();

    // 2. The first shape's bar stretched to end at frame 9.
    const int ay = a->GetTimeLineItem()->y;
    const int endX = FrameToX(a->GetEndFrame() - 1, s) + 4;
    Post(&timeline, WM_LBUTTONDOWN, endX, ay);
    Post(&timeline, WM_MOUSEMOVE, endX + (FrameToX(9, s) - FrameToX(1, s)), ay);
    Post(&timeline, WM_LBUTTONUP, endX + (FrameToX(9, s) - FrameToX(1, s)), ay);
    Pump();
    EXPECT_EQ(a->GetEndFrame(), 9);

    // 3. The Position row selected; keys at frames 0 and 5 with its "+" button.
    CClientDC dc(&list);
    CFont* oldFont = dc.SelectObject(list.GetCaptionFont());
    auto press = [&](CTCItem* row, int button) {
        list.Redraw();
        const RECT r = row->GetButtonRect(&dc, button);
        Post(&list, WM_LBUTTONDOWN, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        Post(&list, WM_LBUTTONUP, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        Pump();
    };
    press(a->GetTimeLineItem(), 0);
    CTCItem* position = RowOf(a, "Position");
    list.Redraw();
    const POINT caption = position->GetCaptionAnchor();
    Post(&list, WM_LBUTTONDOWN, caption.x + 3, caption.y);
    Post(&list, WM_LBUTTONUP, caption.x + 3, caption.y);
    Pump();
    EXPECT_EQ(scene.FindSelectedTimeLineRow(), position);
    scene.SetCurrentFrame(0, 1);
    press(position, 3);
    scene.SetCurrentFrame(5, 1);
    press(position, 3);
    CKeyTrack* track = a->GetKeySet().GetPositionTrack();
    EXPECT_EQ(KeyFrames(track), (std::vector<int>{0, 5}));

    // 4. The key dragged from 5 to 7.
    list.Redraw();
    const int py = position->y;
    Post(&timeline, WM_LBUTTONDOWN, FrameToX(5, s), py);
    Post(&timeline, WM_MOUSEMOVE, FrameToX(7, s), py);
    Post(&timeline, WM_LBUTTONUP, FrameToX(7, s), py);
    Pump();
    EXPECT_EQ(KeyFrames(track), (std::vector<int>{0, 7}));

    // 5. Copied with Ctrl+C, then pasted at frame 3 with Ctrl+V, the focus in the timeline: the
    // Edit commands hand the keys to the timeline's clipboard, and no object is copied.
    SetClipboardText("");
    PressCtrlIn(*app, *frame, timeline, Qt::Key_C);
    EXPECT_TRUE(IsClipboardFormatAvailable(RegisterClipboardFormat("KEYFAME_FMT")));
    EXPECT_FALSE(IsClipboardFormatAvailable(RegisterClipboardFormat("GRAPH2D_FMT")));
    scene.SetCurrentFrame(3, 1);
    PressCtrlIn(*app, *frame, timeline, Qt::Key_V);
    EXPECT_EQ(KeyFrames(track), (std::vector<int>{0, 3, 7}));
    EXPECT_EQ(scene.GetObjectCount(), 4) << "the start-up painter and the three shapes";

    // 6. The second shape hidden with its eye.
    press(b->GetTimeLineItem(), 1);
    EXPECT_FALSE(b->IsVisible());

    // The picture for the closing note, before the undo steps take the keys away.
    list.Redraw();
    timeline.Draw();
    if (const char* shot = std::getenv("VEXALOOM_SHOT"); shot && *shot)
        frame->Impl()->outer->grab().save(QString::fromUtf8(shot), "PNG");

    const int shown = scene.GetCurFrame();
    scene.SetCurrentFrame(2, 1);
    EXPECT_FALSE(scene.IsObjectDrawn(b)) << "the hidden shape is left out of its frame";
    scene.SetCurrentFrame(shown, 1);

    // 7. Ctrl+Z three times: the hide (Save writes it, and the next Undo records it as a step of
    // its own first), the paste, then the drag. Undoing the hide gives the shape back as an
    // object read from its record.
    const int bIndex = scene.IndexOfObject(b);
    for (int k = 0; k < 3; ++k) PressCtrlIn(*app, *frame, *app->GetCanvas(), Qt::Key_Z);
    ASSERT_GE(bIndex, 0);
    b = scene.GetObjectAt(bIndex);
    EXPECT_EQ(KeyFrames(track), (std::vector<int>{0, 5}));
    EXPECT_EQ(a->GetStartFrame(), 0);
    EXPECT_EQ(a->GetEndFrame(), 9);
    EXPECT_EQ(b->GetStartFrame(), 2);
    EXPECT_EQ(c->GetStartFrame(), 4);
    EXPECT_TRUE(b->IsVisible()) << "the hide was not taken back first";
    scene.SetCurrentFrame(2, 1);
    EXPECT_TRUE(scene.IsObjectDrawn(b));
    dc.SelectObject(oldFont);
}

// The same session once on a real X server, in a child of this test program, with the picture
// of the main window kept: the timeline beside the thumbnail strip, its rows, bars and keys.
TEST(TimeLineXvfbRun, TheSessionOnARealDisplayKeepsItsPicture)
{
    CTestFolder folder;
    const std::string shot = folder.File("timeline.png");
    std::string skip;
    const int code = child_process::RerunOnXvfb(422, "TimeLineAppTest.AUsersSessionOnTheTimeline", "VEXALOOM_SHOT", shot,
                                                folder.File("out.txt"), folder.File("err.txt"), skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    EXPECT_EQ(code, 0) << "the run on the X server failed; its output is in " << folder.File("out.txt");
    ASSERT_TRUE(std::filesystem::exists(shot));
    EXPECT_GE(QImage(QString::fromStdString(shot)).width(), 1000);
}
