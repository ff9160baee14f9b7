// The painter object tool: a dragged rectangle becomes an empty painter on the current frame,
// a click selects, and the page resizes and names the current painter.

#include "../../panels/tests/ControlTestSupport.h"
#include "model/Comandmanger.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "panels/EditCtrl.h"
#include "tools/BrushTool.h"
#include "tools/PainterTool.h"
#include "tools/PainterToolHost.h"
#include "tools/ToolWindows.h"
#include "tools/tests/PainterToolTestSupport.h"

#include <cstdlib>
#include <deque>
#include <random>

namespace {

class PainterObjectToolTest : public PainterToolTest {
protected:
    void TearDown() override
    {
        SetToolOptionsPanel(nullptr);
        if (m_panel.GetSafeHwnd()) m_panel.DestroyWindow();
        PainterToolTest::TearDown();
    }
    void Drag(CTool& tool, POINT from, POINT to, WPARAM keys = 0)
    {
        Post(WM_MOUSEMOVE, to.x, to.y, MK_LBUTTON | keys);
        Post(WM_LBUTTONUP, to.x, to.y, keys);
        CPoint p(from.x, from.y);
        tool.OnLButtonDown(static_cast<UINT>(keys), &p);
    }
    static CPainter* Last()
    {
        const int n = GetScene().GetObjectCount();
        return n ? dynamic_cast<CPainter*>(GetScene().GetObjectAt(n - 1)) : nullptr;
    }
    CWnd m_panel;
};

}  // namespace

TEST_F(PainterObjectToolTest, ADragMakesAnEmptyPainterOnTheCurrentFrame)
{
    GetScene().SetCurrentFrame(1, 0);
    AddPainter(20, 20, [](int, int) { return 0xff0000ffu; });
    CPainterTool tool;
    GetComandManager().Clear();
    Drag(tool, POINT{10, 10}, POINT{110, 60});
    ASSERT_EQ(GetScene().GetObjectCount(), 2);
    CPainter* made = Last();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetTransform()->position.x, 60.0f);
    EXPECT_EQ(made->GetTransform()->position.y, 35.0f);
    const RECT r = made->GetImageRect();
    EXPECT_EQ(r.left, -50);
    EXPECT_EQ(r.top, -25);
    EXPECT_EQ(r.right, 50);
    EXPECT_EQ(r.bottom, 25);
    for (std::size_t i = 0; i < made->GetImage()->PixelCount(); ++i) ASSERT_EQ(made->GetImage()->pixels[i], 0u);
    EXPECT_EQ(made->GetStartFrame(), 1);
    EXPECT_EQ(made->GetEndFrame(), 2);
    EXPECT_TRUE(made->IsSelected());
    EXPECT_FALSE(GetScene().GetObjectAt(0)->IsSelected());
    ASSERT_TRUE(GetComandManager().Undo());
    EXPECT_EQ(GetScene().GetObjectCount(), 1);
}

TEST_F(PainterObjectToolTest, ATinyDragIsAClickThatSelects)
{
    CGraphObj* a = AddEllipse(0, 0);
    CGraphObj* b = AddEllipse(100, 100);
    CPainterTool tool;
    GetScene().SelectNone();
    Drag(tool, POINT{20, 15}, POINT{21, 16});
    EXPECT_TRUE(a->IsSelected());
    EXPECT_EQ(GetScene().GetObjectCount(), 2);
    SetKeyStateOverride(VK_CONTROL, true);
    Drag(tool, POINT{120, 115}, POINT{120, 115}, MK_CONTROL);
    SetKeyStateOverride(VK_CONTROL, false);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    Drag(tool, POINT{300, 250}, POINT{300, 250});
    EXPECT_FALSE(a->IsSelected());
    EXPECT_FALSE(b->IsSelected());
}

TEST_F(PainterObjectToolTest, ThePageResizesAndNamesTheCurrentPainter)
{
    ASSERT_TRUE(m_panel.CreateEx(0, "AfxWnd", "panel", WS_OVERLAPPED, 0, 0, 320, 480, nullptr, 0));
    SetToolOptionsPanel(&m_panel);
    CPainter* painter = AddPainter(8, 8, [](int x, int) { return 0xff000000u | static_cast<DWORD>(x); });
    CPainterTool tool;
    tool.Activate();
    auto* page = dynamic_cast<CPainterDlg*>(tool.GetOptionsPanel());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_left, -4);
    EXPECT_EQ(page->m_right, 4);
    GetComandManager().Clear();
    // Right = Left + 1 becomes Left + 4; the left columns keep their pixels.
    page->m_right = page->m_left + 1;
    page->UpdateData(FALSE);
    page->OnPaintAreaChanged();
    auto* current = dynamic_cast<CPainter*>(GetScene().GetCurrentObject());
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->GetImageRect().right, 0);
    EXPECT_EQ(current->GetImage()->Width(), 4);
    EXPECT_EQ(Pixel(*current, 3, 0), 0xff000003u);
    EXPECT_EQ(Records(), 2);
    // The fields clamp to -2048..2048.
    page->m_left = -5000;
    page->m_bottom = 9000;
    page->UpdateData(FALSE);
    const RECT clamped = page->GetPaintArea();
    EXPECT_GE(clamped.left, -2048);
    EXPECT_LE(clamped.bottom, 2048);

    // A name typed in renames the painter at once and names the next painter drawn.
    page->m_name = "photo";
    page->UpdateData(FALSE);
    page->OnNameChanged();
    current = dynamic_cast<CPainter*>(GetScene().GetCurrentObject());
    EXPECT_EQ(current->GetSourceName(), "photo");
    EXPECT_EQ(tool.GetNewName(), "photo");
    Drag(tool, POINT{100, 100}, POINT{140, 130});
    CPainter* made = dynamic_cast<CPainter*>(GetScene().GetObjectAt(GetScene().GetObjectCount() - 1));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetSourceName(), "photo");
    tool.Deactivate();
    (void)painter;
}

// The page gives the painter a larger image: strokes into the new part show on the canvas as
// strokes into the old part do, and no selection comes of it (an earlier one stays cancelled).
TEST_F(PainterObjectToolTest, StrokesIntoTheAreaThePageAddedShowOnTheCanvas)
{
    ASSERT_TRUE(m_panel.CreateEx(0, "AfxWnd", "panel", WS_OVERLAPPED, 0, 0, 320, 480, nullptr, 0));
    SetToolOptionsPanel(&m_panel);
    AddPainter(40, 40, [](int, int) { return 0xff000000u; });
    PaintCanvas();  // the texture is built for the 40 x 40 image
    CSelectionArea& area = GetScene().GetSelectionArea();
    area.SetRectangle(RECT{2, 2, 10, 10});
    area.BuildMask(1);
    area.Cancel();

    CPainterTool tool;
    tool.Activate();
    auto* page = dynamic_cast<CPainterDlg*>(tool.GetOptionsPanel());
    ASSERT_NE(page, nullptr);
    page->m_right = 60;
    page->UpdateData(FALSE);
    page->OnPaintAreaChanged();
    tool.Deactivate();
    auto* painter = dynamic_cast<CPainter*>(GetScene().GetCurrentObject());
    ASSERT_NE(painter, nullptr);
    ASSERT_EQ(painter->GetImageRect().right, 60);
    EXPECT_TRUE(area.IsEmpty());
    EXPECT_FALSE(area.IsActive());

    // The painter's image starts at scene x 0: a stroke about x 70 lies in the part just added,
    // one about x 10 in the old part.
    CBrushTool brush;
    for (const int x : {70, 10}) {
        SCOPED_TRACE(x);
        PostDrag({POINT{x + 2, 20}, POINT{x + 4, 22}, POINT{x + 6, 24}});
        Press(brush, x, 18);
        // The brush paints blue, the canvas and the old pixels are black.
        ASSERT_GT(Pixel(*painter, x + 2, 20) & 0xffu, 0x80u) << "the stroke missed the image";
        EXPECT_GT(PaintCanvas().At(x + 2, 20) & 0xffu, 0x80u) << "the canvas does not show the stroke";
    }
    EXPECT_TRUE(area.IsEmpty());
}

// The paint area changes when a field is committed (Return, or leaving the field), as one undo
// step, and keeps every old pixel inside the new rectangle: what is typed on the way ("-", "-2")
// never crops the painter.
TEST_F(PainterObjectToolTest, APaintAreaFieldAppliesWhenCommittedAndKeepsThePixels)
{
    RegisterCustomControls(nullptr);
    MountPanel();
    // A stroke along row 10 of a 40 x 20 painter: its image runs from -20 to 20 about its centre.
    AddPainter(40, 20, [](int, int y) { return y == 10 ? 0xff0000ffu : 0u; });
    CPainterTool tool;
    tool.Activate();
    auto* page = dynamic_cast<CPainterDlg*>(tool.GetOptionsPanel());
    ASSERT_NE(page, nullptr);
    GetComandManager().Clear();
    CFrameList& frames = *GetScene().GetFrameList();
    auto painter = [] { return dynamic_cast<CPainter*>(GetScene().GetCurrentObject()); };
    auto strokePixels = [&] {
        int n = 0;
        for (const DWORD p : Pixels(*painter())) n += p == 0xff0000ffu;
        return n;
    };
    auto field = [&](UINT id) { return &dynamic_cast<CEditCtrl*>(page->GetDlgItem(static_cast<int>(id)))->m_edit; };
    const struct {
        UINT id;
        const char* typed;
        bool byReturn;
        RECT area;
    } steps[] = {
        {CPainterDlg::kLeftId, "-25", true, RECT{-25, -10, 20, 10}},
        {CPainterDlg::kRightId, "30", false, RECT{-25, -10, 30, 10}},
    };
    int records = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.typed);
        const RECT old = painter()->GetImageRect();
        frames.GetAt(0)->thumbnailStale = 0;
        CNumEdit* edit = field(step.id);
        edit->SetFocus();
        edit->SetSel(0, -1);
        TypeChars(edit, step.typed);
        EXPECT_EQ(painter()->GetImageRect().left, old.left) << "a keystroke changed the paint area";
        EXPECT_EQ(painter()->GetImageRect().right, old.right) << "a keystroke changed the paint area";
        EXPECT_EQ(Records(), records);
        if (step.byReturn)
            PressKey(edit, VK_RETURN);
        else
            field(CPainterDlg::kBottomId)->SetFocus();
        Pump();
        const RECT r = painter()->GetImageRect();
        EXPECT_EQ(r.left, step.area.left);
        EXPECT_EQ(r.top, step.area.top);
        EXPECT_EQ(r.right, step.area.right);
        EXPECT_EQ(r.bottom, step.area.bottom);
        EXPECT_EQ(strokePixels(), 40) << "widening lost pixels of the stroke";
        EXPECT_EQ(Records(), records += 2);
        EXPECT_TRUE(frames.GetAt(0)->thumbnailStale) << "the thumbnail keeps the old picture";
    }
    // One undo step each.
    ASSERT_TRUE(GetComandManager().Undo());
    ASSERT_TRUE(GetComandManager().Undo());
    EXPECT_EQ(painter()->GetImageRect().left, -20);
    EXPECT_EQ(painter()->GetImageRect().right, 20);
    EXPECT_EQ(strokePixels(), 40);
    tool.Deactivate();
}

namespace {

// The scene's own painter host, with a tablet whose pressures the test queues.
class TabletHost : public CPainterToolHost {
public:
    explicit TabletHost(CPainterToolHost* scene) : m_scene(scene) {}
    std::unique_ptr<CPainterStroke> BeginPainterStroke(POINT p, bool line) override { return m_scene->BeginPainterStroke(p, line); }
    CWnd* GetCanvas() override { return m_scene->GetCanvas(); }
    void RedrawCanvas() override { m_scene->RedrawCanvas(); }
    void ShowStatus(const std::string& text) override { m_scene->ShowStatus(text); }
    bool WaitTabletPacket(int, float& pressure) override
    {
        if (packets.empty()) return false;
        pressure = packets.front();
        packets.pop_front();
        return true;
    }
    void UpdateBrushCursor(POINT p) override { m_scene->UpdateBrushCursor(p); }

    std::deque<float> packets;

private:
    CPainterToolHost* m_scene;
};

}  // namespace

// Strokes of every brush style, width and pressure ramp, many of them starting at one point, by
// mouse and by pen, a few at a time, each then undone: every undo gives back exactly the picture
// from before its stroke, pixel for pixel, and the paint area. (A dab with a rectangular hole was
// once seen left behind.) VEXALOOM_STROKE_ROUNDS runs more rounds.
TEST_F(PainterToolTest, RandomStrokesUndoneGiveBackEveryPixel)
{
    CPainter* painter = AddPainter(120, 90, [](int x, int y) { return 0xff000000u | static_cast<DWORD>((x * 2) << 16 | (y * 2) << 8 | ((x + y) & 0xff)); });
    TabletHost host(GetPainterToolHost());
    SetPainterToolHost(&host);
    CBrushTool tool;
    const char* rounds = std::getenv("VEXALOOM_STROKE_ROUNDS");
    const int n = rounds ? std::max(1, std::atoi(rounds)) : 40;
    std::mt19937 random(20260611);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    int strokes = 0, painted = 0;
    for (int round = 0; round < n; ++round) {
        // Up to four strokes, then all undone: the ring holds five steps.
        const int count = pick(1, 4);
        std::vector<std::vector<DWORD>> before;
        std::vector<RECT> areas;
        std::vector<bool> recorded;
        for (int k = 0; k < count; ++k) {
            painter = dynamic_cast<CPainter*>(GetScene().GetCurrentObject());
            ASSERT_NE(painter, nullptr);
            before.push_back(Pixels(*painter));
            areas.push_back(painter->GetImageRect());
            const long recordedBefore = GetComandManager().GetRecordedSteps();
            CPaintBrush brush = *tool.GetBrush();
            brush.style = static_cast<CPaintBrush::Style>(pick(0, 6));
            brush.width = static_cast<float>(pick(2, 40));
            tool.SetOptions(brush, 0, 0);
            const POINT start = pick(0, 1) ? POINT{60, 45} : POINT{pick(-10, 130), pick(-10, 100)};
            std::vector<POINT> path;
            for (int m = pick(0, 8); m > 0; --m) path.push_back(POINT{start.x + pick(-50, 50), start.y + pick(-40, 40)});
            SCOPED_TRACE(::testing::Message() << "round " << round << " stroke " << k << " style " << brush.style << " width "
                                              << brush.width << " from " << start.x << "," << start.y);
            if (pick(0, 1)) {
                // A pen: a pressure ramp up or down, one packet a move; the stroke ends with them.
                const float from = pick(0, 100) / 100.0f, to = pick(0, 100) / 100.0f;
                for (std::size_t i = 0; i < path.size(); ++i) {
                    Post(WM_MOUSEMOVE, path[i].x, path[i].y, MK_LBUTTON);
                    host.packets.push_back(from + (to - from) * static_cast<float>(i + 1) / static_cast<float>(path.size()));
                }
                // A move without a packet: the pen has left the tablet.
                Post(WM_MOUSEMOVE, start.x, start.y, MK_LBUTTON);
                CPoint p(start.x, start.y);
                tool.OnPenDown(0, &p, from);
                host.packets.clear();
                ResetMessageQueue();
            } else {
                PostDrag(path);
                Press(tool, start.x, start.y);
            }
            ++strokes;
            // A stroke that changed nothing took no step.
            recorded.push_back(GetComandManager().GetRecordedSteps() > recordedBefore);
            if (auto* now = dynamic_cast<CPainter*>(GetScene().GetCurrentObject())) painted += Changed(Pixels(*now), before.back()) > 0;
        }
        for (int k = count - 1; k >= 0; --k) {
            if (!recorded[static_cast<std::size_t>(k)]) continue;
            SCOPED_TRACE(::testing::Message() << "round " << round << " undo of stroke " << k);
            ASSERT_TRUE(GetComandManager().Undo());
            painter = dynamic_cast<CPainter*>(GetScene().GetCurrentObject());
            ASSERT_NE(painter, nullptr);
            const RECT r = painter->GetImageRect();
            ASSERT_TRUE(r.left == areas[k].left && r.top == areas[k].top && r.right == areas[k].right && r.bottom == areas[k].bottom);
            const std::vector<DWORD> now = Pixels(*painter);
            ASSERT_EQ(now.size(), before[k].size());
            ASSERT_EQ(Changed(now, before[k]), 0) << "pixels differ after the undo";
        }
        GetComandManager().Clear();
    }
    SetPainterToolHost(nullptr);
    // Most strokes start on the painter and paint: the undos had something to give back.
    EXPECT_GT(painted * 2, strokes);
    RecordProperty("strokes", strokes);
    std::printf("%d strokes undone, %d of them painted\n", strokes, painted);
}
