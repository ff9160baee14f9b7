/*
 * Exercises the mouse editing of a path, from creating, dragging, bending and inserting nodes to
 * storing the result and publishing it while it is edited. A gesture is scripted by queueing its
 * later mouse messages first and then calling OnClick or TrackMouse, which takes them from the
 * queue on the same thread and returns when the gesture is over. The canvas is a child of a
 * recording parent, so the editor's notifications can be read back in order. Key overrides, the
 * message queue, the change counter and the smoothness toggles outlive a single path, so the
 * fixture resets them around each test.
 */
#include "geometry/EditablePath.h"
#include "geometry/PathEditSnapshot.h"
#include "geometry/tests/ArchiveBytes.h"
#include "platform/Messages.h"
#include "platform/Wnd.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// The canvas's parent: keeps the path editor's notifications.
class RecordingParent : public CWnd {
public:
    // Message and wParam in order of arrival. The list grows over a whole test, so a test that
    // loops over cases finds the notes of all its passes here.
    std::vector<std::pair<UINT, WPARAM>> notes;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Both ends of the range count. Other messages still reach the base class but leave no
        // note, so tests can compare the exact size of the list.
        if (message >= WM_USER + 289 && message <= WM_USER + 292) notes.emplace_back(message, wParam);
        // Another window taking the mouse away in the middle of a drag.
        if (message == WM_USER + 1) ::ReleaseCapture();
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The change callback is a plain function without context, so its count has to live outside the
// fixture.
int g_changes = 0;
void CountChange(CWnd*)
{
    ++g_changes;
}

// A stand-in canvas inside a parent window, on a clean queue with no keys held.
class EditablePathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Messages and keys left by an earlier test would otherwise be read as part of this test's
        // gesture.
        ResetMessageQueue();
        ClearKeyStateOverrides();
        ASSERT_TRUE(parent.CreateEx(0, "AfxWnd", "parent", WS_OVERLAPPED, 0, 0, 300, 300, nullptr, 0));
        ASSERT_TRUE(canvas.CreateEx(0, "AfxWnd", "canvas", WS_CHILD, 0, 0, 200, 200, parent.m_hWnd, 0));
        // Handles what creating the windows has queued, so that the editor's loops start with the
        // messages a test posts.
        PumpWaitingMessages();
        g_changes = 0;
        // Handle clicks flip these two globals, and the tests expect the first click to turn 0
        // into 1.
        ClickSmoothToggle = 0;
        TrackSmoothToggle = 0;
    }
    void TearDown() override
    {
        ClearKeyStateOverrides();
        canvas.DestroyWindow();
        parent.DestroyWindow();
        ResetMessageQueue();
    }
    // Coordinates are client coordinates of the canvas. Everything a gesture needs must be posted
    // before the editor is called, because the call does not return to the test until its loop has
    // ended.
    void Post(UINT message, WPARAM keys, int x, int y)
    {
        ::PostMessage(canvas.m_hWnd, message, keys, MAKELPARAM(x, y));
    }
    static CEditablePath Path(std::initializer_list<CFPoint> points, int closed, PathEditMode mode)
    {
        CEditablePath path;
        for (const CFPoint& p : points) path.AddNode(p.x, p.y);
        path.SetClosed(closed);
        path.SetEditMode(mode);
        // Set after the nodes are added, so building the path does not add to g_changes.
        path.SetChangeCallback(&CountChange);
        return path;
    }
    // What must hold after a gesture, however it ended: no node, handle or control node is being
    // dragged and no window holds the mouse.
    static void ExpectIdle(const CEditablePath& path)
    {
        EXPECT_EQ(path.GetDragNode(), -1);
        EXPECT_EQ(path.GetDragWhich(), -1);
        EXPECT_EQ(path.GetDragControlNode(), -1);
        EXPECT_EQ(GetCapture(), nullptr);
    }

    RecordingParent parent;
    CWnd canvas;
};

} // namespace

// The press passed to OnClick makes node 0 at (10, 20) and the queued press at (50, 70) makes node
// 1. Left shift keeps the row of node 0, giving (50, 20), and right shift keeps its column, giving
// (10, 70).
TEST_F(EditablePathTest, CreationClicksFollowTheShiftSides)
{
    struct Case {
        // 0 stands for no key held.
        int key;
        CFPoint expected;
    } cases[] = {{VK_LSHIFT, {50, 20}}, {VK_RSHIFT, {10, 70}}, {0, {50, 70}}};
    for (const Case& c : cases) {
        CEditablePath path = Path({}, 0, PathEditMode::Create);
        if (c.key) SetKeyStateOverride(c.key, true);
        Post(WM_LBUTTONUP, 0, 10, 20);
        Post(WM_LBUTTONDOWN, MK_LBUTTON, 50, 70);
        // The right button ends the creation and adds no node, which is why the count below stays
        // at 2.
        Post(WM_RBUTTONDOWN, MK_RBUTTON, 0, 0);
        EXPECT_EQ(path.OnClick(&canvas, 10, 20), 1);
        ClearKeyStateOverrides();
        ASSERT_EQ(path.GetCount(), 2);
        EXPECT_FLOAT_EQ(path.GetNode(1).point.x, c.expected.x) << c.key;
        EXPECT_FLOAT_EQ(path.GetNode(1).point.y, c.expected.y) << c.key;
        EXPECT_TRUE(path.IsSmooth(1));
        EXPECT_EQ(path.GetCurrentNode(), 1);
        ExpectIdle(path);
    }
}

TEST_F(EditablePathTest, PullingAHandleMirrorsItUnlessCtrlMakesACorner)
{
    for (WPARAM ctrl : {WPARAM(0), WPARAM(MK_CONTROL)}) {
        CEditablePath path = Path({}, 0, PathEditMode::Create);
        // The drag pulls the handle of the new node at (20, 20) to (30, 40). The mirrored handle
        // is 2 * 20 - 30 = 10 across and 2 * 20 - 40 = 0 down; with Ctrl it stays on the point.
        Post(WM_MOUSEMOVE, MK_LBUTTON | ctrl, 30, 40);
        Post(WM_LBUTTONDBLCLK, MK_LBUTTON, 30, 40);
        EXPECT_EQ(path.OnClick(&canvas, 20, 20), 1);
        ASSERT_EQ(path.GetCount(), 1);
        const CPathNode& n = path.GetNode(0);
        EXPECT_FLOAT_EQ(n.control2.x, 30);
        EXPECT_FLOAT_EQ(n.control2.y, 40);
        if (ctrl) {
            EXPECT_FALSE(path.IsSmooth(0));
            EXPECT_FLOAT_EQ(n.control1.x, 20);
            EXPECT_FLOAT_EQ(n.control1.y, 20);
        } else {
            EXPECT_TRUE(path.IsSmooth(0));
            EXPECT_FLOAT_EQ(n.control1.x, 10);
            EXPECT_FLOAT_EQ(n.control1.y, 0);
        }
        EXPECT_GE(g_changes, 2);
    }

    // TrackMouse creates the same way and tells the parent when the nodes are done.
    CEditablePath path = Path({}, 0, PathEditMode::Create);
    Post(WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, 30, 40);
    Post(WM_LBUTTONUP, 0, 30, 40);
    Post(WM_LBUTTONDOWN, MK_LBUTTON, 60, 60);
    Post(WM_RBUTTONDOWN, MK_RBUTTON, 60, 60);
    EXPECT_EQ(path.TrackMouse(&canvas, 20, 20), 1);
    EXPECT_EQ(path.GetCount(), 2);
    EXPECT_FALSE(path.IsSmooth(0));
    EXPECT_TRUE(path.IsSmooth(1));
    ASSERT_EQ(parent.notes.size(), 1u);
    EXPECT_EQ(parent.notes[0].first, UINT(WM_USER + 289));
    ExpectIdle(path);
}

TEST_F(EditablePathTest, HandleClicksToggleSmoothnessProcessWide)
{
    CEditablePath path = Path({{20, 20}, {100, 20}, {180, 100}}, 0, PathEditMode::InsertPoint);
    // A retracted node's handle lies on its point: the click gets handles and turns smooth.
    Post(WM_LBUTTONUP, 0, 100, 20);
    EXPECT_EQ(path.OnClick(&canvas, 100, 20), 1);
    EXPECT_EQ(ClickSmoothToggle, 1);
    EXPECT_TRUE(path.IsSmooth(1));
    EXPECT_GT(path.GetHandleLength(1, 0), 1.0f);
    POINT requested{};
    ASSERT_TRUE(AfxGetRequestedCursorPos(&requested));
    // GetNodePoint answers in canvas coordinates while the requested cursor position is in screen
    // coordinates, so it is converted before the comparison.
    POINT expected = path.GetNodePoint(1, 0);
    canvas.ClientToScreen(&expected);
    EXPECT_EQ(requested.x, expected.x);
    EXPECT_EQ(requested.y, expected.y);
    ExpectIdle(path);

    // The next handle click, on another node, makes a corner.
    Post(WM_LBUTTONUP, 0, 180, 100);
    EXPECT_EQ(path.OnClick(&canvas, 180, 100), 1);
    EXPECT_EQ(ClickSmoothToggle, 0);
    EXPECT_FALSE(path.IsSmooth(2));

    // TrackMouse keeps a toggle of its own.
    Post(WM_LBUTTONUP, 0, 20, 20);
    EXPECT_EQ(path.TrackMouse(&canvas, 20, 20), 1);
    EXPECT_EQ(TrackSmoothToggle, 1);
    EXPECT_EQ(ClickSmoothToggle, 0);
}

// The click is still handled and still flips the toggle to 1, but the lone node does not become
// smooth. The toggle therefore does not tell the state of the node last clicked.
TEST_F(EditablePathTest, ASingleNodeStaysACornerWhenItsHandleIsClicked)
{
    CEditablePath path = Path({{50, 50}}, 0, PathEditMode::InsertPoint);
    Post(WM_LBUTTONUP, 0, 50, 50);
    EXPECT_EQ(path.OnClick(&canvas, 50, 50), 1);
    EXPECT_EQ(ClickSmoothToggle, 1);
    EXPECT_FALSE(path.IsSmooth(0));
}

// The press at (45, 0) hits the middle of the segment between nodes 0 and 1. Node 2 is selected
// beforehand to show that a bend replaces the selection, while shift adds to it.
TEST_F(EditablePathTest, BendingSelectsTheSegmentEnds)
{
    for (bool shift : {false, true}) {
        CEditablePath path = Path({{0, 0}, {90, 0}, {90, 90}}, 0, PathEditMode::ModifyPoints);
        path.SelectNode(2);
        // The queued messages carry no MK_SHIFT, so the editor has to learn of shift from the key
        // state.
        if (shift) SetKeyStateOverride(VK_SHIFT, true);
        Post(WM_MOUSEMOVE, MK_LBUTTON, 45, 10);
        Post(WM_LBUTTONUP, 0, 45, 10);
        EXPECT_EQ(path.TrackMouse(&canvas, 45, 0), 1);
        ClearKeyStateOverrides();
        EXPECT_TRUE(path.GetNode(0).selected);
        EXPECT_TRUE(path.GetNode(1).selected);
        EXPECT_EQ(path.GetNode(2).selected, shift ? 1 : 0);
        // The bend moved the segment's handles downwards.
        EXPECT_GT(path.GetNode(0).control2.y, 1.0f);
        EXPECT_GT(path.GetNode(1).control1.y, 1.0f);
        ExpectIdle(path);
    }
    // One note for each of the two passes.
    ASSERT_EQ(parent.notes.size(), 2u);
    EXPECT_EQ(parent.notes[1].first, UINT(WM_USER + 289));
}

// Moving both handles of a cubic by d moves its point at t by 3t(1 - t)d, which is 0.75d at t =
// 0.5. For the curve to follow the mouse by 8, both handles must therefore move by 8 / 0.75 = 32 /
// 3.
TEST_F(EditablePathTest, BendingAtTheMiddleMovesBothHandlesByFourThirds)
{
    CEditablePath path = Path({{0, 0}, {90, 0}}, 0, PathEditMode::ModifyPoints);
    const CFPoint s[4] = {{0, 0}, {0, 0}, {90, 0}, {90, 0}};
    path.BendSegment(0, 0.5f, s, POINT{45, 0}, POINT{53, 0});
    EXPECT_NEAR(path.GetNode(0).control2.x, 32.0f / 3.0f, 1e-4);
    EXPECT_NEAR(path.GetNode(1).control1.x, 90.0f + 32.0f / 3.0f, 1e-4);
    EXPECT_FLOAT_EQ(path.GetNode(0).control2.y, 0);
}

// The press at (20, 70) lies halfway along the segment from node 3 back to node 0. The new node
// goes in front of the old node 0, so all old indices rise by one. The insertion needs no queued
// messages and returns 0, unlike the drags, which return 1.
TEST_F(EditablePathTest, InsertingOnTheClosingSegmentMakesNodeZero)
{
    CEditablePath path = Path({{20, 20}, {120, 20}, {120, 120}, {20, 120}}, 1, PathEditMode::InsertPoint);
    EXPECT_EQ(path.TrackMouse(&canvas, 20, 70), 0);
    ASSERT_EQ(path.GetCount(), 5);
    EXPECT_FLOAT_EQ(path.GetNode(0).point.x, 20);
    EXPECT_NEAR(path.GetNode(0).point.y, 70, 1.0);
    EXPECT_TRUE(path.GetNode(0).selected);
    ASSERT_EQ(parent.notes.size(), 2u);
    EXPECT_EQ(parent.notes[0], std::make_pair(UINT(WM_USER + 292), WPARAM(0)));
    EXPECT_EQ(parent.notes[1], std::make_pair(UINT(WM_USER + 290), WPARAM(3)));
}

// The row kept is that of the press, 42, not the node's own 40. The column is the mouse's 60, so
// the offset of (1, 2) between press and node is not carried along.
TEST_F(EditablePathTest, LeftShiftKeepsADragOnTheClickRow)
{
    CEditablePath path = Path({{40, 40}, {140, 40}}, 0, PathEditMode::ModifyPoints);
    SetKeyStateOverride(VK_LSHIFT, true);
    Post(WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, 60, 90);
    Post(WM_LBUTTONUP, MK_SHIFT, 60, 90);
    EXPECT_EQ(path.TrackMouse(&canvas, 41, 42), 1);
    ClearKeyStateOverrides();
    EXPECT_FLOAT_EQ(path.GetNode(0).point.x, 60);
    EXPECT_FLOAT_EQ(path.GetNode(0).point.y, 42);
    ASSERT_FALSE(parent.notes.empty());
    EXPECT_EQ(parent.notes[0], std::make_pair(UINT(WM_USER + 292), WPARAM(0)));
    ExpectIdle(path);
}

TEST_F(EditablePathTest, RecordEndsWithTheIdleDragIndices)
{
    CEditablePath path = Path({{1, 2}, {3, 4}}, 1, PathEditMode::ModifyPoints);
    const std::vector<BYTE> bytes = StoreBytes([&](CArchive& ar) { path.Serialize(ar); });
    // Guards the unsigned subtraction below, which would wrap on a shorter record.
    ASSERT_GE(bytes.size(), 16u);
    // Sixteen bytes of 0xFF are four 32-bit values of -1, whatever the byte order.
    for (std::size_t i = bytes.size() - 16; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0xFF);
    CEditablePath back;
    LoadBytes(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_TRUE(back.Equals(path));
    ExpectIdle(back);
}

TEST_F(EditablePathTest, ASnapshotPublishesAChangedPathOnce)
{
    // Static, so that the lambda below can use them without a capture. They keep their values
    // between runs and are therefore zeroed by hand.
    static int redraws;
    static int pendingWhileDrawn;
    redraws = 0;
    pendingWhileDrawn = 0;
    RubberBandRedraw = [](CWnd* w) {
        EXPECT_EQ(w, nullptr);
        ++redraws;
        // Read inside the callback because the pending flag is back at 0 once the step has ended;
        // the redraw must still see it as 1.
        pendingWhileDrawn = RubberBandPending;
    };
    CEditablePath path = Path({{1, 1}, {5, 5}}, 1, PathEditMode::ModifyPoints);
    {
        // Taking a snapshot raises the pending flag. Leaving the scope with the path unchanged
        // must not redraw.
        CPathEditSnapshot unchanged(path);
        EXPECT_EQ(RubberBandPending, 1);
    }
    EXPECT_EQ(redraws, 0);
    {
        CPathEditSnapshot step(path);
        path.MoveNode(1, 9, 9);
    }
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(pendingWhileDrawn, 1);
    EXPECT_EQ(RubberBandPending, 0);
    EXPECT_TRUE(RubberBandPath.Equals(path));
    EXPECT_EQ(RubberBandPath.IsClosed(), 1);
    {
        // Published by hand during the step: the end of the step does not publish again.
        CPathEditSnapshot step(path);
        // Differs from the (9, 9) of the previous step, so this step does have a change to
        // publish.
        path.MoveNode(1, 12, 9);
        step.Publish();
    }
    EXPECT_EQ(redraws, 2);
    // The callback is global, and later tests must not run this one.
    RubberBandRedraw = nullptr;
}

// The quit is the only message queued, so each loop meets it at once. A loop has to end its drag
// and put the quit back, so that the application's outer loop ends too.
TEST_F(EditablePathTest, AQuitEndsEveryLoopAndStaysQueued)
{
    using Run = int (*)(CEditablePath&, CWnd*);
    struct Case {
        const char* loop;
        PathEditMode mode;
        Run run;
    } cases[] = {
        {"OnClick creation", PathEditMode::Create, [](CEditablePath& p, CWnd* c) { return p.OnClick(c, 10, 10); }},
        {"ClickDragLoop", PathEditMode::ModifyPoints, [](CEditablePath& p, CWnd* c) { return p.OnClick(c, 40, 40); }},
        {"TrackMouse creation", PathEditMode::Create, [](CEditablePath& p, CWnd* c) { return p.TrackMouse(c, 10, 10); }},
        {"TrackDragLoop", PathEditMode::ModifyPoints, [](CEditablePath& p, CWnd* c) { return p.TrackMouse(c, 40, 40); }},
    };
    for (const Case& c : cases) {
        CEditablePath path = Path({{40, 40}, {140, 40}}, 0, c.mode);
        ::PostQuitMessage(5);
        EXPECT_EQ(c.run(path, &canvas), 1) << c.loop;
        ExpectIdle(path);
        MSG msg;
        // GetMessage returns 0 for WM_QUIT, and wParam holds the exit code given to
        // PostQuitMessage.
        EXPECT_FALSE(::GetMessage(&msg, nullptr, 0, 0)) << c.loop;
        EXPECT_EQ(msg.wParam, WPARAM(5)) << c.loop;
        ResetMessageQueue();
    }
}

TEST_F(EditablePathTest, LosingTheCaptureEndsTheDrags)
{
    using Run = int (*)(CEditablePath&, CWnd*);
    struct Case {
        const char* loop;
        Run run;
    } cases[] = {
        {"ClickDragLoop", [](CEditablePath& p, CWnd* c) { return p.OnClick(c, 40, 40); }},
        {"TrackDragLoop", [](CEditablePath& p, CWnd* c) { return p.TrackMouse(c, 40, 40); }},
        {"bend", [](CEditablePath& p, CWnd* c) { return p.TrackMouse(c, 90, 40); }},
    };
    for (const Case& c : cases) {
        CEditablePath path = Path({{40, 40}, {140, 40}}, 0, PathEditMode::ModifyPoints);
        ::PostMessage(parent.m_hWnd, WM_USER + 1, 0, 0);
        Post(WM_MOUSEMOVE, MK_LBUTTON, 70, 90);
        c.run(path, &canvas);
        // The move after the loss is not part of the drag.
        EXPECT_FLOAT_EQ(path.GetNode(0).point.y, 40) << c.loop;
        EXPECT_FLOAT_EQ(path.GetNode(0).control2.y, 40) << c.loop;
        ExpectIdle(path);
        ResetMessageQueue();
    }
}

// The press at (90, 70) is inside the bounds but on no node. The moves of (5, 5) and (5, 5) must
// add up to 10; measuring both from the press would give 5 + 10 = 15.
TEST_F(EditablePathTest, DraggingInsideTheHandlesBoxMovesTheWholePath)
{
    CEditablePath path = Path({{40, 40}, {140, 40}, {140, 100}}, 0, PathEditMode::TotalModify);
    const RECT bounds = path.GetBounds();
    Post(WM_MOUSEMOVE, MK_LBUTTON, 95, 75);
    Post(WM_MOUSEMOVE, MK_LBUTTON, 100, 80);
    Post(WM_LBUTTONUP, 0, 100, 80);
    EXPECT_EQ(path.TrackMouse(&canvas, 90, 70), 1);
    EXPECT_FLOAT_EQ(path.GetNode(0).point.x, 50);
    EXPECT_FLOAT_EQ(path.GetNode(2).point.y, 110);
    EXPECT_FLOAT_EQ(path.GetNode(1).control1.x, 150);
    EXPECT_EQ(path.GetBounds().left, bounds.left + 10);
    EXPECT_EQ(path.GetBounds().bottom, bounds.bottom + 10);
    ExpectIdle(path);
}
