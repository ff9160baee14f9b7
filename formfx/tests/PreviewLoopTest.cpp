/*
 * Posts a fixed script of window messages first and then runs the effect's capture loop over it,
 * so no real input is needed. The canvas window is the one the loop tracks, while the second
 * window receives dispatched messages and can take the capture away. Each script holds a message
 * that ends the loop. What the loop did is read afterwards from the step and redraw counts and
 * from what is still queued.
 */
#include "formfx/SkewForm.h"
#include "formfx/tests/FakeEffects.h"
#include "platform/Messages.h"
#include "platform/Wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Counts its preview steps; its timer never fires during a test, so every step is accounted for.
class CStepCountingEffect : public CFakeFormEffect {
public:
    CStepCountingEffect() { m_timerPeriod = 1000000; }
    void Step() override { ++steps; }
    int steps = 0;
};

// Logs the user messages it receives; WM_USER + 2 takes the mouse capture.
class CBystanderWnd : public CWnd {
public:
    std::vector<int> received;

protected:
    afx_msg LRESULT OnLog(WPARAM w, LPARAM)
    {
        received.push_back(static_cast<int>(w));
        return 0;
    }
    // Runs inside the loop's own dispatch, so the capture leaves the canvas while the loop is
    // still active.
    afx_msg LRESULT OnSteal(WPARAM, LPARAM)
    {
        SetCapture();
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CBystanderWnd, CWnd)
    ON_MESSAGE(WM_USER + 1, OnLog)
    ON_MESSAGE(WM_USER + 2, OnSteal)
END_MESSAGE_MAP()

class PreviewLoopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Emptied before the windows exist and pumped again after their creation, so the queue
        // counts in the tests start from zero.
        ResetMessageQueue();
        ASSERT_TRUE(canvas.CreateEx(0, "AfxWnd", "canvas", WS_OVERLAPPED, 0, 0, 200, 150, nullptr, 0));
        ASSERT_TRUE(other.CreateEx(0, "AfxWnd", "other", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, 0));
        PumpWaitingMessages();
        effect.SetChangeCallback([this] { ++redraws; });
    }
    // The queue is reset last, so a WM_QUIT that a test left behind cannot end the loop of the
    // next test.
    void TearDown() override
    {
        ::ReleaseCapture();
        other.DestroyWindow();
        canvas.DestroyWindow();
        ResetMessageQueue();
    }
    void Post(HWND to, UINT message, WPARAM w = 0, LPARAM l = 0) { ::PostMessage(to, message, w, l); }
    int Run() { return effect.TrackPreview(MK_LBUTTON, &canvas, 10, 10); }
    // What ends a capture loop: the message and its window; a null window is WM_QUIT.
    struct EndCase {
        const char* name;
        HWND to;
        UINT message;
    };
    // Built on request because the window handles exist only after SetUp has created the windows.
    std::vector<EndCase> EndCases() const
    {
        return {{"left up", canvas.m_hWnd, WM_LBUTTONUP},
                {"right down", canvas.m_hWnd, WM_RBUTTONDOWN},
                {"capture taken", other.m_hWnd, WM_USER + 2},
                {"quit", nullptr, WM_QUIT}};
    }

    CWnd canvas;
    CBystanderWnd other;
    CStepCountingEffect effect;
    int redraws = 0;
};

} // namespace

TEST_F(PreviewLoopTest, StepsOnceFirstThenOnTimerTicksAndMoves)
{
    Post(canvas.m_hWnd, WM_TIMER, 1);
    Post(canvas.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(12, 12));
    Post(canvas.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(14, 12));
    Post(canvas.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(14, 12));
    EXPECT_EQ(Run(), 1);
    // One step before any message, one for the timer tick and one for each of the two moves make
    // 4; the button release adds none.
    EXPECT_EQ(effect.steps, 4);
    EXPECT_EQ(redraws, 4);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(GetQueuedMessageCount(), 0);
}

TEST_F(PreviewLoopTest, EndsOnLeftUpRightDownOrLostCapture)
{
    for (const EndCase& c : EndCases()) {
        // Quit has no window to post to; the test after this one covers it.
        if (!c.to) continue;
        // The previous case leaves its trailing move queued, which would count as an extra step
        // here.
        ResetMessageQueue();
        effect.steps = 0;
        Post(c.to, c.message);
        Post(canvas.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, 20)); // after the end: not a step
        Run();
        EXPECT_EQ(effect.steps, 1) << c.name;
        // The move posted behind the ending message is still there, so the loop read nothing past
        // its end.
        EXPECT_EQ(GetQueuedMessageCount(), 1) << c.name;
        ::ReleaseCapture();
    }
}

TEST_F(PreviewLoopTest, AQuitEndsTheLoopAndStaysQueued)
{
    Post(canvas.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, 20));
    PostQuitMessage(4);
    Run();
    // The first step plus the move; the quit itself makes no step.
    EXPECT_EQ(effect.steps, 2);
    MSG msg;
    // Peeked without removal: the quit must still be there with its exit code 4, so that the outer
    // message loop can end too.
    ASSERT_TRUE(::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_NOYIELD));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(msg.wParam, 4u);
}

// Skew's drag adds the motion in the object's own pixels to its shear, and ends as the preview
// does.
TEST_F(PreviewLoopTest, ASkewDragAddsTheMotionUntilItEnds)
{
    for (const EndCase& c : EndCases()) {
        ResetMessageQueue();
        // A new effect for each case, so the shear starts from zero.
        CSkewForm skew;
        CObjectTransform t;
        t.position = CFPoint(20.0f, 10.0f);
        skew.SetTransform(t);
        int changes = 0;
        skew.SetChangeCallback([&] { ++changes; });
        Post(canvas.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(55, 52));
        Post(canvas.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 45));
        if (c.to) {
            Post(c.to, c.message);
            Post(canvas.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(90, 90)); // after the end: not added
        } else {
            PostQuitMessage(3);
        }
        EXPECT_EQ(skew.TrackPreview(MK_LBUTTON, &canvas, 50, 50), 1);
        // From the start at (50, 50) the moves add (5, 2) and (5, -7), together (10, -5). The
        // object's position does not enter, since only differences count.
        EXPECT_EQ(skew.Params().Key().skew, CFPoint(10.0f, -5.0f)) << c.name;
        // One change for each move: unlike the stepping preview, the drag reports none at its
        // start.
        EXPECT_EQ(changes, 2) << c.name;
        EXPECT_EQ(skew.IsDirty(), 1);
        // Compared with the canvas and not with null, because in the "capture taken" case the
        // other window holds the capture now.
        EXPECT_NE(::GetCapture(), canvas.m_hWnd) << c.name;
        if (!c.to) {
            MSG msg;
            ASSERT_TRUE(::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_NOYIELD));
            EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
        }
        ::ReleaseCapture();
    }
}

TEST_F(PreviewLoopTest, OtherMessagesAreDispatched)
{
    Post(other.m_hWnd, WM_USER + 1, 7);
    Post(other.m_hWnd, WM_USER + 1, 8);
    Post(canvas.m_hWnd, WM_LBUTTONUP);
    Run();
    EXPECT_EQ(other.received, (std::vector<int>{7, 8}));
    // Only the initial step: messages for another window are passed on without stepping the
    // effect.
    EXPECT_EQ(effect.steps, 1);
}
