#include "platform/Clock.h"
#include "platform/Menu.h"
#include "platform/Messages.h"
#include "platform/PlaybackLoop.h"
#include "platform/QueueLoops.h"
#include "platform/QtBridge.h"
#include "platform/TimerClock.h"
#include "platform/Wnd.h"
#include "platform/WndImpl.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

UINT RegisteredPing() { static const UINT id = RegisterWindowMessage("VexaloomTestPing"); return id; }
UINT g_ping = 0;

// A window that logs what it receives and, when asked, runs a tool's capture loop inside its
// left-button handler.
class LogWnd : public CWnd {
public:
    std::vector<std::string> log;
    bool captureLoop = false;
    bool loopStep = false; // the loop takes its messages with the capture-loop step
    bool loopGotQuit = false;
    std::vector<CPoint> loopMoves;
    int timerTicks = 0;
    std::vector<int> userValues;
    int repostUntil = 0; // a user message below this posts the next one
    std::function<void()> onUser; // run by each user message

    static std::string Name(UINT m)
    {
        switch (m) {
        case WM_LBUTTONDOWN: return "down";
        case WM_MOUSEMOVE: return "move";
        case WM_LBUTTONUP: return "up";
        case WM_RBUTTONDOWN: return "rdown";
        default: return std::to_string(m);
        }
    }

protected:
    afx_msg void OnLButtonDown(UINT, CPoint p)
    {
        log.push_back("down " + std::to_string(p.x) + "," + std::to_string(p.y));
        if (!captureLoop) return;
        SetCapture();
        MSG msg;
        for (;;) {
            if (loopStep ? !NextCaptureMessage(msg, m_hWnd) : !::GetMessage(&msg, nullptr, 0, 0)) {
                loopGotQuit = msg.message == WM_QUIT;
                break;
            }
            if (msg.message == WM_MOUSEMOVE) loopMoves.emplace_back(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
            else if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN) {
                log.push_back("loop end " + Name(msg.message));
                break;
            }
            // Everything else is taken from the queue and dropped, as the drag helpers do.
        }
        ReleaseCapture();
    }
    afx_msg void OnMouseMove(UINT, CPoint p) { log.push_back("move " + std::to_string(p.x) + "," + std::to_string(p.y)); }
    afx_msg void OnLButtonUp(UINT flags, CPoint) { log.push_back("up " + std::to_string(flags)); }
    afx_msg void OnTimer(UINT_PTR id)
    {
        if (id == 7) ++timerTicks;
    }
    afx_msg LRESULT OnUser(WPARAM w, LPARAM)
    {
        userValues.push_back(static_cast<int>(w));
        if (onUser) onUser();
        if (static_cast<int>(w) < repostUntil) ::PostMessage(m_hWnd, WM_USER + 1, w + 1, 0);
        return 0;
    }
    afx_msg LRESULT OnAdd(WPARAM w, LPARAM l) { return static_cast<LRESULT>(w) + l; }
    afx_msg LRESULT OnPing(WPARAM, LPARAM) { log.push_back("ping"); return 42; }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(LogWnd, CWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_TIMER()
    ON_MESSAGE(WM_USER + 1, OnUser)
    ON_MESSAGE(WM_USER + 2, OnAdd)
    ON_REGISTERED_MESSAGE(g_ping, OnPing)
END_MESSAGE_MAP()

struct MessagesTest : ::testing::Test {
    LogWnd wnd;
    void SetUp() override
    {
        ResetMessageQueue();
        ASSERT_TRUE(wnd.CreateEx(0, "AfxWnd", "log", WS_OVERLAPPED, 0, 0, 200, 150, nullptr, 0));
        PumpWaitingMessages();
        wnd.log.clear();
    }
    void TearDown() override
    {
        wnd.DestroyWindow();
        ResetMessageQueue();
    }
    void Post(UINT m, int x, int y, WPARAM flags = 0) { ::PostMessage(wnd.m_hWnd, m, flags, MAKELPARAM(x, y)); }
};

TEST_F(MessagesTest, PostedMouseMessagesReachTheWindowInOrder)
{
    Post(WM_LBUTTONDOWN, 5, 6, MK_LBUTTON);
    Post(WM_MOUSEMOVE, 7, 8, MK_LBUTTON);
    Post(WM_MOUSEMOVE, -3, 9, MK_LBUTTON); // left of the window: negative client coordinate
    Post(WM_LBUTTONUP, 9, 9, MK_SHIFT);
    PumpWaitingMessages();
    EXPECT_EQ(wnd.log, (std::vector<std::string>{"down 5,6", "move 7,8", "move -3,9", "up 4"}));
}

// A drag ended by a right press leaves both buttons held until their releases come; a queue
// started afresh (as each test starts) holds no button from the input it had before.
TEST_F(MessagesTest, AFreshQueueHoldsNoButtonThatEarlierInputLeftDown)
{
    Post(WM_LBUTTONDOWN, 1, 1, MK_LBUTTON);
    Post(WM_MOUSEMOVE, 2, 2, MK_LBUTTON);
    Post(WM_RBUTTONDOWN, 2, 2, MK_LBUTTON | MK_RBUTTON);
    PumpWaitingMessages();
    EXPECT_LT(GetAsyncKeyState(VK_LBUTTON), 0);
    EXPECT_LT(GetKeyState(VK_RBUTTON), 0);
    Post(WM_RBUTTONUP, 2, 2, MK_LBUTTON);
    ResetMessageQueue();
    PumpWaitingMessages();
    EXPECT_EQ(wnd.log.size(), 2u) << "the release went with the queue";
    for (int button : {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON}) {
        EXPECT_GE(GetAsyncKeyState(button), 0) << button;
        EXPECT_GE(GetKeyState(button), 0) << button;
    }
}

TEST_F(MessagesTest, CaptureLoopInsideTheHandlerGetsEveryMoveAndEndsAsTold)
{
    struct Case { UINT end; const char* logged; };
    for (Case c : {Case{WM_LBUTTONUP, "loop end up"}, Case{WM_RBUTTONDOWN, "loop end rdown"}}) {
        wnd.log.clear();
        wnd.loopMoves.clear();
        wnd.captureLoop = true;
        Post(WM_LBUTTONDOWN, 1, 1, MK_LBUTTON);
        for (int i = 2; i <= 5; ++i) Post(WM_MOUSEMOVE, i, i * 2, MK_LBUTTON);
        Post(WM_TIMER, 0, 0); // dropped by the loop
        Post(c.end, 6, 6);
        Post(WM_MOUSEMOVE, 50, 50); // after the loop: the window's own handler
        PumpWaitingMessages();
        EXPECT_EQ(wnd.loopMoves.size(), 4u);
        ASSERT_FALSE(wnd.loopMoves.empty());
        EXPECT_EQ(wnd.loopMoves.back(), CPoint(5, 10));
        EXPECT_EQ(wnd.log, (std::vector<std::string>{"down 1,1", c.logged, "move 50,50"}));
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

// A click made right after a drag, while the program still ran the drag's loop, reached the
// dragging window because the pointer grab was still on when it came. As on Windows, where a
// mouse message finds its window when it is read, the click goes to the window under it.
TEST_F(MessagesTest, AClickThatCameDuringACaptureGoesToTheWindowUnderItOnceTheCaptureHasEnded)
{
    LogWnd other;
    ASSERT_TRUE(other.CreateEx(0, "AfxWnd", "other", WS_POPUP | WS_VISIBLE, 300, 0, 100, 100, nullptr, 0));
    wnd.ShowWindow(SW_SHOW);
    PumpWaitingMessages();
    other.log.clear();
    wnd.log.clear();
    wnd.captureLoop = true;
    QWidget* dragged = wnd.Impl()->client;
    const QPoint overOther = other.Impl()->client->mapToGlobal(QPoint(10, 10));
    auto post = [&](QEvent::Type type, QPoint global, Qt::MouseButtons buttons) {
        QCoreApplication::postEvent(dragged, new QMouseEvent(type, QPointF(dragged->mapFromGlobal(global)), QPointF(global),
                                                             Qt::LeftButton, buttons, Qt::NoModifier));
    };
    // The press starts the loop; the release that ends it and the next click come in together,
    // all handed to the dragging window as the grab does.
    post(QEvent::MouseButtonPress, dragged->mapToGlobal(QPoint(10, 10)), Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
    post(QEvent::MouseButtonRelease, dragged->mapToGlobal(QPoint(20, 20)), Qt::NoButton);
    post(QEvent::MouseButtonPress, overOther, Qt::LeftButton);
    post(QEvent::MouseButtonRelease, overOther, Qt::NoButton);
    PumpWaitingMessages();
    EXPECT_EQ(wnd.log, (std::vector<std::string>{"down 10,10", "loop end up"}));
    EXPECT_EQ(other.log, (std::vector<std::string>{"down 10,10", "up 0"}));
    EXPECT_EQ(GetCapture(), nullptr);
    other.DestroyWindow();
}

TEST_F(MessagesTest, QuitTakenInsideANestedLoopStillEndsTheOuterLoop)
{
    for (bool step : {false, true}) {
        SCOPED_TRACE(step ? "capture-loop step" : "GetMessage");
        wnd.captureLoop = true;
        wnd.loopStep = step;
        wnd.loopGotQuit = false;
        wnd.loopMoves.clear();
        Post(WM_LBUTTONDOWN, 1, 1, MK_LBUTTON);
        Post(WM_MOUSEMOVE, 2, 2, MK_LBUTTON);
        PostQuitMessage(3);
        Post(WM_MOUSEMOVE, 4, 4, MK_LBUTTON); // posted after the quit: still read before it
        MSG msg;
        int dispatched = 0;
        while (::GetMessage(&msg, nullptr, 0, 0)) {
            DispatchMessage(&msg);
            ASSERT_LT(++dispatched, 100);
        }
        EXPECT_TRUE(wnd.loopGotQuit);
        EXPECT_EQ(wnd.loopMoves, (std::vector<CPoint>{CPoint(2, 2), CPoint(4, 4)}));
        EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
        EXPECT_EQ(msg.wParam, 3u);
        // The outermost loop consumed it.
        EXPECT_FALSE(::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
    }
}

// Run here outside any handler, where the queue hands the quit out to whoever takes it: only
// the step's putting it back keeps it for the loop around.
TEST_F(MessagesTest, LoopStepTakesMessagesInOrderAndPutsTheQuitBack)
{
    struct Case { const char* name; bool capture; LoopWait wait; };
    for (Case c : {Case{"capture", true, LoopWait::Wait}, Case{"wait", false, LoopWait::Wait},
                   Case{"no wait", false, LoopWait::NoWait}}) {
        SCOPED_TRACE(c.name);
        wnd.SetCapture();
        for (int x = 1; x <= 3; ++x) Post(WM_MOUSEMOVE, x, 0, MK_LBUTTON);
        Post(WM_LBUTTONUP, 4, 0);
        PostQuitMessage(5);
        MSG msg{};
        std::vector<std::string> taken;
        while (c.capture ? NextCaptureMessage(msg, wnd.m_hWnd) : NextLoopMessage(msg, c.wait)) {
            taken.push_back(LogWnd::Name(msg.message) + " " + std::to_string(GET_X_LPARAM(msg.lParam)));
            ASSERT_LT(taken.size(), 10u);
        }
        EXPECT_EQ(taken, (std::vector<std::string>{"move 1", "move 2", "move 3", "up 4"}));
        EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
        // The quit waits for the loop around, with its code.
        MSG outer{};
        ASSERT_TRUE(::PeekMessage(&outer, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
        EXPECT_EQ(outer.message, static_cast<UINT>(WM_QUIT));
        EXPECT_EQ(outer.wParam, 5u);
        ReleaseCapture();
    }
}

TEST_F(MessagesTest, LoopStepEndsWithoutTakingAnythingWhenTheCaptureIsGoneOrTheQueueEmpty)
{
    MSG msg{};
    PumpWaitingMessages();
    EXPECT_FALSE(NextLoopMessage(msg, LoopWait::NoWait)); // returns at once on an empty queue
    Post(WM_MOUSEMOVE, 1, 1);
    EXPECT_FALSE(NextCaptureMessage(msg, wnd.m_hWnd)); // the window never had the capture
    EXPECT_FALSE(NextCaptureMessage(msg, nullptr));
    wnd.SetCapture();
    ReleaseCapture();
    EXPECT_FALSE(NextCaptureMessage(msg, wnd.m_hWnd)); // it had it and lost it
    EXPECT_EQ(GetQueuedMessageCount(), 1);
    // Nothing ended a quit either: none is pending.
    EXPECT_TRUE(NextLoopMessage(msg, LoopWait::NoWait));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_MOUSEMOVE));
    EXPECT_FALSE(::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
}

TEST_F(MessagesTest, ThePlaybackPumpLeavesWhatIsPostedMeanwhileForItsNextCall)
{
    // Each message handled posts the next, as a window does whose drawing is no faster than what
    // it is told to draw.
    constexpr int kEndless = 1000000;
    wnd.repostUntil = kEndless;
    ::PostMessage(wnd.m_hWnd, WM_USER + 1, 0, 0);
    EXPECT_FALSE(PumpUntilPlaybackEnds());
    const std::size_t first = wnd.userValues.size();
    EXPECT_GE(first, 1u);
    EXPECT_LT(first, static_cast<std::size_t>(kEndless));
    // The next call goes on with what waits, and a click still ends the playback.
    EXPECT_FALSE(PumpUntilPlaybackEnds());
    EXPECT_GT(wnd.userValues.size(), first);
    Post(WM_LBUTTONDOWN, 5, 5);
    bool ended = false;
    for (int i = 0; i < 1000 && !ended; ++i) ended = PumpUntilPlaybackEnds();
    EXPECT_TRUE(ended);
    wnd.repostUntil = 0;
    PumpWaitingMessages();
}

TEST_F(MessagesTest, WorkerThreadsSendAndPost)
{
    std::atomic<LRESULT> sent{-1};
    std::thread worker([&] {
        for (int i = 0; i < 500; ++i) ::PostMessage(wnd.m_hWnd, WM_USER + 1, static_cast<WPARAM>(i), 0);
        sent = ::SendMessage(wnd.m_hWnd, WM_USER + 2, 20, 22);
    });
    EXPECT_TRUE(PumpUntil([&] { return sent.load() != -1; }, 5000));
    worker.join();
    PumpWaitingMessages();
    EXPECT_EQ(sent.load(), 42);
    ASSERT_EQ(wnd.userValues.size(), 500u);
    for (int i = 0; i < 500; ++i) ASSERT_EQ(wnd.userValues[static_cast<size_t>(i)], i);
}

TEST_F(MessagesTest, RegisteredMessagesAreStableAndMapped)
{
    g_ping = RegisteredPing();
    EXPECT_GE(g_ping, 0xC000u);
    EXPECT_EQ(RegisterWindowMessage("vexaloomtestping"), g_ping); // names match regardless of case
    EXPECT_NE(RegisterWindowMessage("Another"), g_ping);
    EXPECT_EQ(wnd.SendMessage(g_ping), 42);
}

TEST_F(MessagesTest, TimerFiresRepeatedlyUntilKilled)
{
    wnd.SetTimer(7, 5);
    EXPECT_TRUE(PumpUntil([&] { return wnd.timerTicks >= 3; }, 5000));
    wnd.KillTimer(7);
    const int ticks = wnd.timerTicks;
    PumpUntil([] { return false; }, 60);
    EXPECT_EQ(wnd.timerTicks, ticks);
}

// The held clock: every timer due by the time of the next queued message fires once before it, in
// the order the timers fall due, and no timer fires by the wall; a timer set while a message is
// handled counts from that message's time (a drag's press), not from where the clock stands.
struct HeldClockTest : MessagesTest {
    void TearDown() override
    {
        HoldTimerClock(false);
        MessagesTest::TearDown();
    }
    // What the queue hands out now, as "what@ms since t0", without dispatching it.
    std::vector<std::string> Read(ULONGLONG t0)
    {
        std::vector<std::string> out;
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD)) {
            const std::string what = msg.message == WM_TIMER ? "timer" + std::to_string(msg.wParam) : LogWnd::Name(msg.message);
            out.push_back(what + "@" + std::to_string(static_cast<ULONGLONG>(msg.time) - t0));
        }
        return out;
    }
};

TEST_F(HeldClockTest, TimersFireByTheClockInOrderWithTheQueue)
{
    HoldTimerClock(true);
    const ULONGLONG t0 = TimerClockNow();
    wnd.SetTimer(1, 30);
    wnd.SetTimer(2, 20);
    Post(WM_LBUTTONDOWN, 1, 1);
    AdvanceTimerClock(25);
    Post(WM_MOUSEMOVE, 2, 2);
    AdvanceTimerClock(40);
    // A timer due several times over by then fires once.
    EXPECT_EQ(Read(t0), (std::vector<std::string>{"down@0", "timer2@20", "move@25", "timer1@30", "timer2@40"}));
    // Nothing more is due until the clock moves on.
    AdvanceTimerClock(10);
    EXPECT_TRUE(Read(t0).empty());
    AdvanceTimerClock(15);
    EXPECT_EQ(Read(t0), (std::vector<std::string>{"timer2@80", "timer1@90"}));
}

TEST_F(HeldClockTest, TimerSetWhileAMessageIsHandledCountsFromIt)
{
    HoldTimerClock(true);
    const ULONGLONG t0 = TimerClockNow();
    Post(WM_LBUTTONDOWN, 1, 1);
    AdvanceTimerClock(100);
    Post(WM_LBUTTONUP, 1, 1);
    MSG msg;
    ASSERT_TRUE(::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_LBUTTONDOWN));
    wnd.SetTimer(3, 40);
    EXPECT_EQ(Read(t0), (std::vector<std::string>{"timer3@40", "up@100"}));
}

TEST_F(HeldClockTest, NoTimerFiresByTheWallUntilTheClockRunsAgain)
{
    HoldTimerClock(true);
    wnd.SetTimer(7, 1);
    // Time the wall clock has to fire it many times over, had it been running.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    PumpWaitingMessages();
    EXPECT_EQ(wnd.timerTicks, 0);
    AdvanceTimerClock(1);
    PumpWaitingMessages();
    EXPECT_EQ(wnd.timerTicks, 1);
    HoldTimerClock(false);
    EXPECT_TRUE(PumpUntil([&] { return wnd.timerTicks >= 3; }, 5000));
    wnd.KillTimer(7);
}

TEST_F(MessagesTest, MessagesToADestroyedWindowAreDropped)
{
    auto* other = new LogWnd;
    ASSERT_TRUE(other->CreateEx(0, "AfxWnd", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, 0));
    const HWND h = other->m_hWnd;
    ::PostMessage(h, WM_MOUSEMOVE, 0, 0);
    delete other;
    EXPECT_FALSE(IsWindow(h));
    PumpWaitingMessages();
    EXPECT_EQ(::SendMessage(h, WM_USER + 2, 1, 1), 0);
}

// A posted call is run by whichever loop reads the queue, in its place among the messages: a
// loop that takes everything and dispatches nothing (a path being drawn) must not lose it.
TEST_F(MessagesTest, APostedCallRunsInItsPlaceInsideALoopThatDispatchesNothing)
{
    for (const bool loopStep : {false, true}) {
        SCOPED_TRACE(loopStep ? "capture step" : "GetMessage");
        wnd.log.clear();
        wnd.loopMoves.clear();
        wnd.captureLoop = true;
        wnd.loopStep = loopStep;
        Post(WM_LBUTTONDOWN, 1, 1, MK_LBUTTON);
        Post(WM_MOUSEMOVE, 2, 2, MK_LBUTTON);
        PostCallToUiThread([this] { wnd.log.push_back("call after " + std::to_string(wnd.loopMoves.size())); });
        Post(WM_MOUSEMOVE, 3, 3, MK_LBUTTON);
        EXPECT_TRUE(PostCallToWindow(wnd.m_hWnd, [this] { wnd.log.push_back("window call after " + std::to_string(wnd.loopMoves.size())); }));
        Post(WM_LBUTTONUP, 4, 4);
        PumpWaitingMessages();
        EXPECT_EQ(wnd.log, (std::vector<std::string>{"down 1,1", "call after 1", "window call after 2", "loop end up"}));
        EXPECT_EQ(GetQueuedMessageCount(), 0);
    }
    wnd.captureLoop = false;
}

// A call the toolkit's loop runs (as a test's clock posts it) tells a loop of ours that waits
// there for what comes next from a loop's round that hands out what was queued, and from a
// window procedure reached from the wait; a loop nested in that procedure waits at its own depth.
TEST_F(MessagesTest, ACallTheToolkitRunsTellsWhetherALoopOfOursWaitsThere)
{
    using Seen = std::pair<int, int>;  // AfxQueueLoopDepth, AfxQueueWaitingLoop
    std::vector<Seen> seen;
    auto probe = [&seen](std::function<void()> then = nullptr) {
        QMetaObject::invokeMethod(
            qApp,
            [&seen, then] {
                seen.emplace_back(AfxQueueLoopDepth(), AfxQueueWaitingLoop());
                if (then) then();
            },
            Qt::QueuedConnection);
    };
    EXPECT_EQ(AfxQueueLoopDepth(), 0);
    EXPECT_EQ(AfxQueueWaitingLoop(), 0);
    MSG msg;

    probe([this] { Post(WM_USER + 2, 0, 0); });
    ASSERT_TRUE(::GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(seen, (std::vector<Seen>{{1, 1}})) << "GetMessage with nothing queued waits";

    seen.clear();
    Post(WM_USER + 2, 0, 0);
    probe();
    PumpWaitingMessages();
    EXPECT_EQ(seen, (std::vector<Seen>{{1, 0}})) << "a round of PumpWaitingMessages";

    seen.clear();
    wnd.onUser = [&] {
        probe();
        ShowPendingPaints();
        probe([this] { Post(WM_USER + 2, 0, 0); });
        MSG inner;
        ::GetMessage(&inner, nullptr, 0, 0);
    };
    probe([&] {
        ::SendMessage(wnd.m_hWnd, WM_USER + 1, 0, 0);
        Post(WM_USER + 2, 0, 0);
    });
    ASSERT_TRUE(::GetMessage(&msg, nullptr, 0, 0));
    wnd.onUser = nullptr;
    EXPECT_EQ(seen, (std::vector<Seen>{{1, 1}, {1, 0}, {2, 2}})) << "the wait, a handler it reached, the handler's own wait";

    EXPECT_EQ(AfxQueueLoopDepth(), 0);
    PumpWaitingMessages();
}

// A call that never runs (its window went first, the queue was reset, it had no window to go to)
// is destroyed with what it holds.
TEST_F(MessagesTest, ACallThatNeverRunsIsDestroyed)
{
    struct Case { const char* name; int road; };
    for (Case c : {Case{"window destroyed", 0}, Case{"queue reset", 1}, Case{"no window", 2}}) {
        SCOPED_TRACE(c.name);
        auto other = std::make_unique<LogWnd>();
        ASSERT_TRUE(other->CreateEx(0, "AfxWnd", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, 0));
        const HWND h = other->m_hWnd;
        auto held = std::make_shared<int>(0);
        const std::weak_ptr<int> watch = held;
        bool ran = false;
        auto call = [held = std::move(held), &ran] { ran = true; };
        if (c.road == 2) {
            other.reset();
            EXPECT_FALSE(PostCallToWindow(h, std::move(call)));
        } else {
            EXPECT_TRUE(PostCallToWindow(h, std::move(call)));
            if (c.road == 0) other.reset();
            else ResetMessageQueue();
        }
        PumpWaitingMessages();
        EXPECT_FALSE(ran);
        EXPECT_TRUE(watch.expired());
    }
}

// A read runs the calls posted before it began: one that posts the next each time it runs (a
// poll) leaves it for the next read, and the read returns.
TEST_F(MessagesTest, AReadRunsOnlyTheCallsPostedBeforeIt)
{
    int runs = 0;
    bool again = true;
    std::function<void()> poll = [&] {
        ++runs;
        if (again) PostCallToUiThread(poll);
    };
    PostCallToUiThread(poll);
    MSG msg{};
    for (int read = 1; read <= 3; ++read) {
        EXPECT_FALSE(::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
        EXPECT_EQ(runs, read);
        EXPECT_EQ(GetQueuedMessageCount(), 1);  // the next call waits
    }
    again = false;
    PumpWaitingMessages();
    EXPECT_EQ(runs, 4);
}

std::vector<WPARAM> g_hookKeys;
HHOOK g_hook = nullptr;
LRESULT KeyHook(int code, WPARAM wParam, LPARAM lParam)
{
    // Only the first press: not a repeat (bit 30) and not a release (bit 31).
    if (code == HC_ACTION && !(lParam & (1L << 30)) && !(lParam & (1L << 31))) g_hookKeys.push_back(wParam);
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

TEST_F(MessagesTest, KeyboardHookSeesKeysOfEveryWidgetAndKeyStateFollows)
{
    // F5 goes down twice and never up: a run before this one left it held, and the hook (which
    // skips auto-repeats) would see no new press.
    g_hookKeys.clear();
    ResetRecordedKeys();
    g_hook = SetWindowsHookEx(WH_KEYBOARD, KeyHook, nullptr, GetCurrentThreadId());
    QWidget* widget = AfxClientWidget(wnd.m_hWnd);
    QWidget plain; // a widget that is no window of ours still reaches the hook
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QKeyEvent shiftDown(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, 0, 0xffe2, 0);
    QKeyEvent shiftUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, 0, 0xffe2, 0);
    QCoreApplication::sendEvent(widget, &f5);
    QCoreApplication::sendEvent(&plain, &shiftDown);
    EXPECT_LT(GetKeyState(VK_RSHIFT), 0);
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_GE(GetKeyState(VK_LSHIFT), 0);
    QCoreApplication::sendEvent(&plain, &shiftUp);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    UnhookWindowsHookEx(g_hook);
    QCoreApplication::sendEvent(widget, &f5);
    EXPECT_EQ(g_hookKeys, (std::vector<WPARAM>{VK_F5, VK_RSHIFT}));
    // The key still reached the window.
    PumpWaitingMessages();
}

// A modal dialog disables its owner while it runs. The window that had the keyboard in the owner
// has it again once the owner is enabled, so that its keys (and the frame's accelerators) work
// without a click first.
TEST_F(MessagesTest, TheKeyboardComesBackToTheWindowThatHadItWhenTheOwnerIsEnabledAgain)
{
    wnd.ShowWindow(SW_SHOW);
    LogWnd child;
    ASSERT_TRUE(child.CreateEx(0, "AfxWnd", "child", WS_CHILD | WS_VISIBLE, 10, 10, 50, 40, wnd.m_hWnd, 5));
    QWidget* childWidget = AfxClientWidget(child.m_hWnd);
    QWidget* window = AfxClientWidget(wnd.m_hWnd)->window();
    ::SetFocus(child.m_hWnd);
    ASSERT_EQ(window->focusWidget(), childWidget);

    wnd.EnableWindow(FALSE);
    EXPECT_FALSE(childWidget->isEnabled());
    wnd.EnableWindow(TRUE);
    EXPECT_EQ(window->focusWidget(), childWidget) << "the keyboard did not come back to the window that had it";
    EXPECT_EQ(::GetFocus(), child.m_hWnd);

    // A window that went meanwhile leaves the keyboard where it is.
    wnd.EnableWindow(FALSE);
    child.DestroyWindow();
    wnd.EnableWindow(TRUE);
    EXPECT_EQ(::GetFocus(), nullptr);
    PumpWaitingMessages();
}

// A window keeps its own enabled state under an owner that a modal dialog disabled meanwhile: a
// page that greys a field while the dialog runs must find it grey afterwards, and one that enables
// a field then must find it enabled.
TEST_F(MessagesTest, AWindowEnabledOrDisabledUnderADisabledOwnerKeepsItsOwnState)
{
    LogWnd greyed, enabled;
    ASSERT_TRUE(greyed.CreateEx(0, "AfxWnd", "greyed", WS_CHILD | WS_VISIBLE, 10, 10, 50, 40, wnd.m_hWnd, 5));
    ASSERT_TRUE(enabled.CreateEx(0, "AfxWnd", "enabled", WS_CHILD | WS_VISIBLE | WS_DISABLED, 70, 10, 50, 40, wnd.m_hWnd, 6));
    wnd.EnableWindow(FALSE);
    EXPECT_FALSE(greyed.EnableWindow(FALSE)) << "answered the owner's state, not its own";
    EXPECT_TRUE(enabled.EnableWindow(TRUE));
    EXPECT_TRUE(greyed.GetStyle() & WS_DISABLED);
    EXPECT_FALSE(enabled.GetStyle() & WS_DISABLED);
    wnd.EnableWindow(TRUE);
    EXPECT_FALSE(greyed.IsWindowEnabled());
    EXPECT_TRUE(enabled.IsWindowEnabled());
    // The style's bit goes the same road.
    wnd.EnableWindow(FALSE);
    greyed.ModifyStyle(WS_DISABLED, 0);
    enabled.ModifyStyle(0, WS_DISABLED);
    wnd.EnableWindow(TRUE);
    EXPECT_TRUE(greyed.IsWindowEnabled());
    EXPECT_FALSE(enabled.IsWindowEnabled());
    PumpWaitingMessages();
}

// A busy program reads Ctrl+Z from its queue only after Ctrl has gone up again: the key-down
// still sees Ctrl down, so the accelerator fires, and once no key waits the state is the
// keyboard's again. A key that reaches no window of ours still counts at once.
TEST_F(MessagesTest, AKeyReadLateSeesTheKeysItsOwnInputSaw)
{
    QWidget* widget = AfxClientWidget(wnd.m_hWnd);
    const ACCEL undo{FVIRTKEY | FCONTROL, 'Z', 57643};
    HACCEL table = CreateAcceleratorTable(&undo, 1);
    QKeyEvent ctrlDown(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, 0, 0xffe3, 0);
    QKeyEvent zDown(QEvent::KeyPress, Qt::Key_Z, Qt::ControlModifier, 0, 0x7a, 0, "\x1a");
    QKeyEvent zUp(QEvent::KeyRelease, Qt::Key_Z, Qt::ControlModifier, 0, 0x7a, 0);
    QKeyEvent ctrlUp(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier, 0, 0xffe3, 0);
    for (QKeyEvent* e : {&ctrlDown, &zDown, &zUp, &ctrlUp}) QCoreApplication::sendEvent(widget, e);
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);

    std::vector<std::string> seen;
    int accelerated = 0;
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP)
            seen.push_back(std::string(msg.message == WM_KEYDOWN ? "down " : "up ") + std::to_string(msg.wParam) +
                           (GetKeyState(VK_CONTROL) < 0 ? " ctrl" : "") + (GetKeyState('Z') < 0 ? " z" : ""));
        if (TranslateAccelerator(wnd.m_hWnd, table, &msg)) ++accelerated;
        else DispatchMessage(&msg);
    }
    EXPECT_EQ(accelerated, 1);
    EXPECT_EQ(seen, (std::vector<std::string>{"down 162 ctrl", "down 90 ctrl z", "up 90 ctrl", "up 162"}));
    EXPECT_GE(GetKeyState(VK_CONTROL), 0);

    // Shift goes down on a widget that is no window of ours while a key of ours waits: once the
    // queue is read empty, GetKeyState answers the keyboard's state, Shift included.
    QWidget plain;
    QKeyEvent aDown(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 0, 0x61, 0, "a");
    QKeyEvent aUp(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, 0, 0x61, 0);
    QKeyEvent shiftDown(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, 0, 0xffe1, 0);
    QKeyEvent shiftUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, 0, 0xffe1, 0);
    QCoreApplication::sendEvent(widget, &aDown);
    QCoreApplication::sendEvent(widget, &aUp);
    QCoreApplication::sendEvent(&plain, &shiftDown);
    PumpWaitingMessages();
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    QCoreApplication::sendEvent(&plain, &shiftUp);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    DestroyAcceleratorTable(table);
}

// Tab held around a click, on a busy program: the toolkit hands over the key's press, the click
// and the key's release before the program reads the click, and the key went to no window of
// ours (the toolkit keeps Tab for moving the focus). The click's handler still sees Tab down; once
// the queue is read empty the state is the keyboard's again.
TEST_F(MessagesTest, AClickReadLateSeesTheKeysHeldWhenItWasMade)
{
    QWidget* widget = AfxClientWidget(wnd.m_hWnd);
    QWidget plain;
    QKeyEvent tabDown(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, 0, 0xff09, 0);
    QKeyEvent tabUp(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier, 0, 0xff09, 0);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&plain, &tabDown);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
    QCoreApplication::sendEvent(&plain, &tabUp);
    EXPECT_GE(GetKeyState(VK_TAB), 0);

    std::vector<std::string> seen;
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONUP)
            seen.push_back(std::string(msg.message == WM_LBUTTONDOWN ? "down" : "up") + (GetKeyState(VK_TAB) < 0 ? " tab" : ""));
        DispatchMessage(&msg);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"down tab", "up tab"}));
    EXPECT_GE(GetKeyState(VK_TAB), 0) << "the queue read empty still answers the click's keys";
}

// A busy program reads a click long after it was made; the message still carries when it was
// made (the display's time stamps turned into our clock), so that the click counts by that time
// as the next of a double or triple click.
TEST_F(MessagesTest, AClickReadLateCarriesTheTimeItWasMade)
{
    QWidget* widget = AfxClientWidget(wnd.m_hWnd);
    const QPointF at(5, 5);
    const auto press = [&](unsigned long stamp) {
        QMouseEvent down(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent up(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        down.setTimestamp(stamp);
        up.setTimestamp(stamp);
        QCoreApplication::sendEvent(widget, &down);
        QCoreApplication::sendEvent(widget, &up);
        MSG msg;
        DWORD time = 0;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_LBUTTONDOWN) time = msg.time;
            DispatchMessage(&msg);
        }
        return time;
    };
    const unsigned long stamp = 123456;
    const DWORD first = press(stamp);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // Made 40 ms after the first, read 300 ms after it.
    const DWORD second = press(stamp + 40);
    EXPECT_EQ(second - first, 40u);
    // A press the program makes up itself has no time stamp: it is made when it is read.
    const auto before = static_cast<DWORD>(GetTickCount());
    const DWORD madeUp = press(0);
    EXPECT_LE(madeUp - before, 1000u);
}

std::vector<std::string> g_mouseHook;
HHOOK g_mouseHookHandle = nullptr;
HWND g_swallowOn = nullptr;
LRESULT MouseHook(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* data = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
    if (code == HC_ACTION)
        g_mouseHook.push_back((wParam == WM_MOUSEWHEEL ? "wheel " + std::to_string(static_cast<short>(HIWORD(data->mouseData))) : std::string("move")) +
                              " at " + std::to_string(data->pt.x) + "," + std::to_string(data->pt.y));
    if (data->hwnd && data->hwnd == g_swallowOn) return 1;
    return CallNextHookEx(g_mouseHookHandle, code, wParam, lParam);
}

TEST_F(MessagesTest, MouseHookSeesEveryMoveAndWheelOnceAndMaySwallowThem)
{
    g_mouseHook.clear();
    g_mouseHookHandle = SetWindowsHookEx(WH_MOUSE, MouseHook, nullptr, GetCurrentThreadId());
    QWidget* widget = AfxClientWidget(wnd.m_hWnd);
    // Events made one after another in the same place of memory are still different events.
    for (int x : {10, 20, 30}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, 5), QPointF(x, 5), QPointF(x + 100, 105), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &move);
    }
    QWheelEvent wheel(QPointF(5, 5), QPointF(105, 105), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(widget, &wheel);
    EXPECT_EQ(g_mouseHook, (std::vector<std::string>{"move at 110,105", "move at 120,105", "move at 130,105", "wheel -120 at 105,105"}));
    // A hook that answers nonzero keeps the message from the window.
    PumpWaitingMessages();
    wnd.log.clear();
    g_swallowOn = wnd.m_hWnd;
    QMouseEvent move(QEvent::MouseMove, QPointF(40, 5), QPointF(40, 5), QPointF(140, 105), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
    PumpWaitingMessages();
    EXPECT_TRUE(wnd.log.empty());
    g_swallowOn = nullptr;
    UnhookWindowsHookEx(g_mouseHookHandle);
}

// A window whose handler keeps the queue for a while and then runs a loop of the toolkit's own
// (a file dialog, a message box), in which no loop of ours reads the queue.
class KeepingWnd : public CWnd {
public:
    bool handedOutInTheLoop = false;

protected:
    afx_msg LRESULT OnKeepThenRunToolkitLoop(WPARAM, LPARAM)
    {
        {
            CKeepPostedMessages keep;
            ::PostMessage(m_hWnd, WM_USER + 2, 0, 0);
            QCoreApplication::processEvents();  // its wake-up comes meanwhile and hands out nothing
        }
        QEventLoop loop;
        m_loop = &loop;
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        m_loop = nullptr;
        return 0;
    }
    afx_msg LRESULT OnKept(WPARAM, LPARAM)
    {
        if (!m_loop) return 0;
        handedOutInTheLoop = true;
        m_loop->quit();
        return 0;
    }
    DECLARE_MESSAGE_MAP()

private:
    QEventLoop* m_loop = nullptr;
};

BEGIN_MESSAGE_MAP(KeepingWnd, CWnd)
    ON_MESSAGE(WM_USER + 1, OnKeepThenRunToolkitLoop)
    ON_MESSAGE(WM_USER + 2, OnKept)
END_MESSAGE_MAP()

// What was posted while the queue was kept is handed out by the toolkit's loop that runs next,
// not only once something else is posted.
TEST_F(MessagesTest, MessagesKeptForALoopOfOursReachTheirWindowInTheToolkitLoopThatRunsNext)
{
    KeepingWnd keeping;
    ASSERT_TRUE(keeping.CreateEx(0, "AfxWnd", "keeping", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, 0));
    PumpWaitingMessages();
    ::PostMessage(keeping.m_hWnd, WM_USER + 1, 0, 0);
    PumpWaitingMessages();
    EXPECT_TRUE(keeping.handedOutInTheLoop);
    keeping.DestroyWindow();
}

} // namespace
