#include "tools/tests/ToolTestSupport.h"

#include "model/Comandmanger.h"
#include "model/FrameList.h"
#include "model/ModifyObjectComand.h"
#include "model/ProjectBytes.h"
#include "model/SceneObserver.h"
#include "paint/Painter.h"
#include "paint/SelectionArea.h"
#include "tools/GraphHandles.h"
#include "tools/MenuItemList.h"
#include "tools/SelectTool.h"
#include "tools/ToolGroup.h"
#include "tools/ToolMenuItems.h"

#include <cmath>

namespace {

class SelectToolTest : public ToolTest {
protected:
    void SetUp() override
    {
        ToolTest::SetUp();
        GetComandManager().Clear();
    }
    // A press at (x, y) with the flags, the moves, and the release at the last move.
    void Drag(UINT flags, CPoint from, std::vector<CPoint> moves, UINT end = WM_LBUTTONUP)
    {
        for (const CPoint& p : moves) Post(WM_MOUSEMOVE, p.x, p.y, flags);
        const CPoint last = moves.empty() ? from : moves.back();
        Post(end, last.x, last.y, flags);
        m_tool.OnLButtonDown(flags, &from);
    }
    static CFPoint Position(CGraphObj* o) { return o->TransformField().position; }

    CSelectTool m_tool;
};

} // namespace

TEST_F(SelectToolTest, APressSelectsAndDragsAndCtrlAddsSoAllSelectedMoveTogether)
{
    CEllipse* a = AddEllipse(10, 10);
    CEllipse* b = AddEllipse(100, 10);
    const CFPoint a0 = Position(a), b0 = Position(b);
    Drag(0, CPoint(20, 20), {CPoint(30, 25)});
    EXPECT_TRUE(a->IsSelected());
    EXPECT_FALSE(b->IsSelected());
    EXPECT_FLOAT_EQ(Position(a).x, a0.x + 10);
    EXPECT_FLOAT_EQ(Position(a).y, a0.y + 5);
    EXPECT_EQ(Position(b), b0);

    // Ctrl adds the second one and the body drag moves both.
    Drag(MK_CONTROL, CPoint(110, 20), {CPoint(115, 30)});
    EXPECT_TRUE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    EXPECT_FLOAT_EQ(Position(a).x, a0.x + 15);
    EXPECT_FLOAT_EQ(Position(b).x, b0.x + 5);
    EXPECT_FLOAT_EQ(Position(b).y, b0.y + 10);

    // One undo step per drag: the last one is undone as a whole.
    GetComandManager().Undo();
    EXPECT_FLOAT_EQ(Position(a).x, a0.x + 10);
    EXPECT_FLOAT_EQ(Position(b).x, b0.x);
    EXPECT_FLOAT_EQ(Position(b).y, b0.y);
}

TEST_F(SelectToolTest, EmptyCanvasClearsTheSelectionAndTheBandSelectsTheSameEitherWay)
{
    CEllipse* a = AddEllipse(10, 10);
    CEllipse* b = AddEllipse(100, 10);
    CEllipse* c = AddEllipse(200, 150);
    a->SetSelected(1);
    Drag(MK_CONTROL, CPoint(300, 280), {});
    EXPECT_FALSE(a->IsSelected());

    Drag(0, CPoint(5, 5), {CPoint(60, 30), CPoint(145, 45)});
    EXPECT_TRUE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    EXPECT_FALSE(c->IsSelected());
    Drag(0, CPoint(300, 280), {});
    Drag(0, CPoint(145, 45), {CPoint(60, 30), CPoint(5, 5)});
    EXPECT_TRUE(a->IsSelected());
    EXPECT_TRUE(b->IsSelected());
    EXPECT_FALSE(c->IsSelected());
}

namespace {

// Records what the selection was, and whether the button's release still waited in the queue, each
// time the views are told of a change.
class SelectionEar : public CSceneObserver {
public:
    SelectionEar() { hints = {ChangeKind::ObjectAttributes, ChangeKind::Selection}; }
    void OnUpdate() override
    {
        MSG release;
        told.push_back({GetScene().GetCurrentObject() != nullptr,
                        PeekMessage(&release, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE) != FALSE});
    }
    struct Told {
        bool selected;
        bool beforeRelease;
    };
    std::vector<Told> told;
};

} // namespace

TEST_F(SelectToolTest, APressOnTheEmptyCanvasTellsTheViewsBeforeTheBandIsDragged)
{
    CEllipse* a = AddEllipse(10, 10);
    a->SetSelected(1);
    SelectionEar ear;
    GetScene().AddObserver(&ear);
    Drag(0, CPoint(300, 280), {CPoint(350, 290)});
    GetScene().RemoveObserver(&ear);
    EXPECT_FALSE(a->IsSelected());
    ASSERT_FALSE(ear.told.empty());
    EXPECT_FALSE(ear.told.front().selected);
    EXPECT_TRUE(ear.told.front().beforeRelease) << "the views heard of the emptied selection only once the band was let go";
}

TEST_F(SelectToolTest, ShiftLocksTheAxisFromTheFirstStep)
{
    const struct {
        CPoint step;
        CPoint moved;
        int lock;
    } cases[] = {
        {CPoint(10, 2), CPoint(10, 0), 1},    // horizontal
        {CPoint(1, -9), CPoint(0, -9), 2},    // vertical
        {CPoint(4, 3), CPoint(3, 3), 3},      // main diagonal: (4 + 3) / 2
        {CPoint(-4, -3), CPoint(-3, -3), 3},  // truncated toward zero
        {CPoint(4, -3), CPoint(3, -3), 4},    // other diagonal
        {CPoint(-4, 3), CPoint(-3, 3), 4},
    };
    for (const auto& c : cases) {
        int lock = 0;
        const CPoint last(100, 100);
        const CPoint got = CSelectTool::ApplyAxisLock(lock, true, last, CPoint(last.x + c.step.x, last.y + c.step.y));
        EXPECT_EQ(lock, c.lock) << c.step.x << "," << c.step.y;
        EXPECT_EQ(got, CPoint(last.x + c.moved.x, last.y + c.moved.y)) << c.step.x << "," << c.step.y;
    }
    // The lock stays while Shift is held, and goes without it or without movement.
    int lock = 1;
    EXPECT_EQ(CSelectTool::ApplyAxisLock(lock, true, CPoint(0, 0), CPoint(1, 20)), CPoint(1, 0));
    EXPECT_EQ(CSelectTool::ApplyAxisLock(lock, true, CPoint(0, 0), CPoint(0, 0)), CPoint(0, 0));
    EXPECT_EQ(lock, 0);
    lock = 2;
    EXPECT_EQ(CSelectTool::ApplyAxisLock(lock, false, CPoint(0, 0), CPoint(5, 6)), CPoint(5, 6));
    EXPECT_EQ(lock, 0);

    // In a drag with Shift held.
    CEllipse* a = AddEllipse(10, 10);
    const CFPoint a0 = Position(a);
    SetKeyStateOverride(VK_SHIFT, true);
    Drag(0, CPoint(20, 20), {CPoint(30, 22), CPoint(40, 30)});
    EXPECT_FLOAT_EQ(Position(a).x, a0.x + 20);
    EXPECT_FLOAT_EQ(Position(a).y, a0.y);
}

TEST_F(SelectToolTest, HandleDragsChangeOnlyTheHitObjectAndAStillPressRecordsNothing)
{
    CEllipse* a = AddEllipse(10, 10);
    CEllipse* b = AddEllipse(100, 10);
    a->SetSelected(1);
    b->SetSelected(1);
    const CObjectTransform bBefore = b->TransformField();
    CFPoint p[10];
    a->GetHandles()->GetHandlePoints(p);
    const float widthBefore = p[1].x - p[0].x;
    // Right edge handle of a, dragged 20 pixels right.
    const CPoint right(static_cast<int>(p[6].x), static_cast<int>(p[6].y));
    Drag(0, right, {CPoint(right.x + 20, right.y)});
    a->GetHandles()->GetHandlePoints(p);
    EXPECT_NEAR(p[1].x - p[0].x, widthBefore + 20, 1.0f);
    EXPECT_TRUE(b->TransformField().Equals(bBefore));

    // Press and release without moving changes nothing, and takes no undo step.
    const int undos = GetComandManager().GetUndoCount();
    Drag(0, CPoint(20, 20), {});
    EXPECT_EQ(GetComandManager().GetUndoCount(), undos);

    // A drag ended by the right button keeps its change.
    const CFPoint b0 = Position(b);
    Drag(0, CPoint(110, 20), {CPoint(120, 20)}, WM_RBUTTONDOWN);
    EXPECT_FLOAT_EQ(Position(b).x, b0.x + 10);
}

TEST_F(SelectToolTest, CursorsFollowTheHandleAndTheRotation)
{
    EXPECT_EQ(CSelectTool::SizingCursorFor(0, 0.0f), static_cast<UINT>(IDC_SIZENWSE));
    EXPECT_EQ(CSelectTool::SizingCursorFor(6, 0.0f), static_cast<UINT>(IDC_SIZEWE));
    EXPECT_EQ(CSelectTool::SizingCursorFor(6, 90.0f), static_cast<UINT>(IDC_SIZENS));

    CEllipse* a = AddEllipse(50, 50);
    CPoint inside(70, 65);
    EXPECT_EQ(m_tool.OnSetCursor(&m_canvas, &inside), 0);  // not selected
    a->SetSelected(1);
    CFPoint p[10];
    a->GetHandles()->GetHandlePoints(p);
    CPoint corner(static_cast<int>(p[0].x), static_cast<int>(p[0].y));
    EXPECT_EQ(m_tool.OnSetCursor(&m_canvas, &corner), 1);
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_SIZENWSE));
    CPoint edge(static_cast<int>(p[6].x), static_cast<int>(p[6].y));
    EXPECT_EQ(m_tool.OnSetCursor(&m_canvas, &edge), 1);
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_SIZEWE));
    CPoint outside(390, 290);
    EXPECT_EQ(m_tool.OnSetCursor(&m_canvas, &outside), 0);
}

TEST_F(SelectToolTest, DynamicRecordingAppendsAFrameAfterADragOnTheLastFrame)
{
    CEllipse* a = AddEllipse(10, 10);
    GetScene().SetCurrentFrame(2, 1);
    SetDynamicRecord(1);
    Drag(0, CPoint(20, 20), {CPoint(25, 20)});
    EXPECT_EQ(GetScene().GetFrameList()->GetCount(), 4);
    EXPECT_EQ(GetScene().GetCurFrame(), 3);
    EXPECT_GE(a->GetEndFrame(), 4);
    SetDynamicRecord(0);
    Drag(0, CPoint(20, 20), {CPoint(25, 20)});
    EXPECT_EQ(GetScene().GetFrameList()->GetCount(), 4);
}

// The frame range and the frames a recorded drag adds after its own step are taken back by Undo
// as well, and given again by Redo: the whole history walks back to the project before the drag.
TEST_F(SelectToolTest, UndoTakesARecordedDragBackWithTheFramesItAdded)
{
    AddEllipse(10, 10);
    GetScene().SetCurrentFrame(2, 1);
    GetComandManager().Clear();
    const std::vector<BYTE> start = ProjectBytes();
    SetDynamicRecord(1);
    Drag(0, CPoint(20, 20), {CPoint(25, 20)});
    SetDynamicRecord(0);
    ASSERT_EQ(GetScene().GetFrameList()->GetCount(), 4);
    const std::vector<BYTE> dragged = ProjectBytes();
    CComandmanger& manager = GetComandManager();
    for (int k = 0; k < 10 && manager.CanUndo(); ++k) manager.Undo();
    EXPECT_EQ(GetScene().GetFrameList()->GetCount(), 3);
    EXPECT_TRUE(ProjectBytes() == start) << "Undo left part of the recorded drag";
    for (int k = 0; k < 10 && manager.CanRedo(); ++k) manager.Redo();
    EXPECT_TRUE(ProjectBytes() == dragged) << "Redo did not give the recorded drag whole";
}

// The longer frame range of a recorded drag is its own step as the drag ends, also where the
// project has the frames already. Left as a change without a step, it was recorded by whatever
// edit came next, and an edit that changed nothing (a key typed into a dialog's field, an Ok
// that kept every value) put a step in the history.
TEST_F(SelectToolTest, ARecordedDragLeavesNoChangeForTheNextEditToRecord)
{
    CEllipse* a = AddEllipse(10, 10);
    GetScene().GetFrameList()->SetFrameCount(6, 0, 0);
    a->SetFrameRange(0, 3);
    GetScene().SetCurrentFrame(2, 1);
    GetComandManager().Clear();
    SetDynamicRecord(1);
    Drag(0, CPoint(20, 20), {CPoint(25, 20)});
    SetDynamicRecord(0);
    ASSERT_EQ(a->GetEndFrame(), 4);
    ASSERT_EQ(GetScene().GetFrameList()->GetCount(), 6);
    CComandmanger& manager = GetComandManager();
    EXPECT_FALSE(manager.HasChangesWithoutStep());
    const long recorded = manager.GetRecordedSteps();
    { CModifyObjectComand before(a, 0, 0); }
    { CModifyObjectComand after(a, 1, 0); }
    EXPECT_EQ(manager.GetRecordedSteps(), recorded) << "an edit that changed nothing recorded a step";
    // The drag and its longer range are taken back whole (Undo reads the object anew).
    for (int k = 0; k < 10 && manager.CanUndo(); ++k) manager.Undo();
    ASSERT_EQ(GetScene().GetObjectCount(), 1);
    EXPECT_EQ(GetScene().GetObjectAt(0)->GetEndFrame(), 3);
}

TEST_F(SelectToolTest, ContextMenuListsTheObjectsUnderTheClickTopFirst)
{
    std::vector<CEllipse*> stack;
    for (int i = 0; i < 3; ++i) stack.push_back(AddEllipse(10, 10));
    stack[0]->SetSelected(1);
    m_tool.SetMenuPoint(CPoint(30, 25));
    CMenuItemList items;
    m_tool.GetMenuItems(&items);
    ASSERT_EQ(items.GetSize(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(items[i].caption, "Elipse");

    // Picking the lowest keeps the others' selection.
    stack[2]->SetSelected(1);
    GetScene().GetToolManager().AddTool(std::make_unique<CSelectTool>());
    GetScene().GetToolManager().SetCurrentIndex(0);
    GetScene().GetToolManager().GetCurrentTool()->SetMenuPoint(CPoint(30, 25));
    CMenuItemList fresh;
    GetScene().GetToolManager().GetCurrentTool()->GetMenuItems(&fresh);
    ASSERT_EQ(fresh.GetSize(), 1);  // the walk stops at the selected top object
    stack[2]->SetSelected(0);
    stack[0]->SetSelected(0);
    stack[1]->SetSelected(1);
    stack[2]->SetSelected(0);
    CSelectTool::PickObjectAt(0);
    EXPECT_TRUE(stack[2]->IsSelected());
    EXPECT_TRUE(stack[1]->IsSelected());

    // Eleven objects give ten entries; a painter with a source shows that name.
    for (CEllipse* e : stack) e->SetSelected(0);
    for (int i = 0; i < 8; ++i) AddEllipse(10, 10);
    CMenuItemList many;
    m_tool.GetMenuItems(&many);
    EXPECT_EQ(many.GetSize(), 10);
    CMenuItemList none;
    m_tool.SetMenuPoint(CPoint(390, 290));
    m_tool.GetMenuItems(&none);
    EXPECT_EQ(none.GetSize(), 0);
}

TEST_F(SelectToolTest, APainterEntryShowsItsSourceName)
{
    auto painter = std::make_unique<CPainter>();
    painter->SetPixels(new DWORD[64 * 64](), 64, 64);
    painter->SetFrameRange(0, 3);
    painter->SetSourceName("holiday.png");
    CPainter* raw = painter.get();
    GetScene().AddObject(std::move(painter));
    raw->SetFrame(0, 1);
    CFPoint c[5];
    raw->GetHandles()->GetCorners(c);
    m_tool.SetMenuPoint(CPoint(static_cast<int>(c[0].x) + 20, static_cast<int>(c[0].y) + 40));
    CMenuItemList items;
    m_tool.GetMenuItems(&items);
    ASSERT_EQ(items.GetSize(), 1);
    EXPECT_EQ(items[0].caption, "holiday.png");
}

TEST_F(SelectToolTest, SharedMenuHelpersGiveTheirEntriesAndEnableRules)
{
    CMenuItemList items;
    int edited = 0, library = 0;
    AddBrushMenuItems(&items, [&] { ++edited; }, [&] { ++library; });
    ASSERT_EQ(items.GetSize(), 2);
    EXPECT_EQ(items[0].caption, "Edit Brush...");
    EXPECT_EQ(items[1].caption, "Favorate Brush Libray...");
    items[0].onCommand();
    items[1].onCommand();
    EXPECT_EQ(edited + library, 2);

    AddCanvasSizeMenuItems(&items);
    ASSERT_EQ(items.GetSize(), 2);
    EXPECT_EQ(items[0].command, 32828);
    EXPECT_EQ(items[1].command, 32832);
    EXPECT_TRUE(items[0].caption.empty());

    AddSelectionAreaMenuItems(&items);
    ASSERT_EQ(items.GetSize(), 7);
    const int commands[] = {32833, 57642, 32835, 32836, 32837, 32838, 32829};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(items[i].command, commands[i]);
    EXPECT_EQ(items[6].separatorBefore, 1);
    // An empty selection area and no painter: only loading is possible.
    const int enabled[] = {0, 0, 0, 0, 1, 0, 0};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(items[i].isEnabled ? items[i].isEnabled() : 1, enabled[i]) << i;
}
