#include "platform/Messages.h"

#include "platform/Clock.h"
#include "platform/MessageKeys.h"
#include "platform/QueueLoops.h"
#include "platform/QtBridge.h"
#include "platform/TimerClock.h"
#include "platform/Wnd.h"

#include <sys/syscall.h>
#include <unistd.h>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

// A message sent from another thread, waiting for the UI thread to handle it.
struct SentRequest {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result = 0;
    bool done = false;
};

constexpr QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::User + 0x5A1);

// Receives the wake-ups that PostMessage and cross-thread SendMessage post to Qt. When no
// GetMessage loop of ours is pumping at that moment (a Qt modal loop runs, or nobody runs a
// loop at all), it hands the queued messages out itself, so nothing waits forever.
class Waker : public QObject {
public:
    bool event(QEvent* e) override;
};

struct Hook {
    int kind;
    HOOKPROC proc;
};

struct TimerEntry {
    HWND hwnd;
    UINT_PTR id;
    TIMERPROC proc;
    UINT period;
    std::unique_ptr<QTimer> timer;
    std::function<void()> tick;
    // While the timers' clock is held: when it fires next, on that clock.
    ULONGLONG due = 0;
};

bool IsKeyboardMessage(UINT m) { return m >= WM_KEYDOWN && m <= WM_SYSCHAR; }

bool IsMouseButtonMessage(UINT m) { return m >= WM_LBUTTONDOWN && m <= WM_MBUTTONDBLCLK; }

// Input whose handler may ask which keys were held when it was made.
bool TakesKeys(UINT m) { return IsKeyboardMessage(m) || IsMouseButtonMessage(m); }

struct PostedMessage {
    MSG msg;
    // A keyboard or mouse button message takes along the keys that were down when it was
    // posted: read late, it still answers GetKeyState as its own input saw it.
    RecordedKeys keys{};
    // A mouse message routed to the capture window: the capture it was routed by, and where
    // the pointer was on the screen.
    HWND capturedBy = nullptr;
    POINT screen{};
    // A key whose release is not posted after it (see PostTakenKeyMessage): it answers from the
    // keys it took along however late it is read.
    bool keysAsPosted = false;
    // The held timers' clock when it was posted (0 while the clock runs): the timers due by then
    // fire before it is read.
    ULONGLONG at = 0;
    // A posted call (PostCallToUiThread, PostCallToWindow): owned here, so that whatever takes it
    // off the queue without running it (a reset, its window destroyed) destroys it. `callNumber`
    // orders the calls as they were posted.
    std::unique_ptr<std::function<void()>> call;
    std::uint64_t callNumber = 0;
};

struct QueueState {
    std::mutex lock;
    std::condition_variable done;
    std::deque<PostedMessage> posted;
    std::deque<SentRequest*> sent;
    bool quitPending = false;
    int quitCode = 0;
    std::uint64_t callsPosted = 0;
    std::atomic<bool> wakePosted{false};
    std::thread::id uiThread;
    Waker* waker = nullptr;

    // UI thread only below.
    bool pumping = false;      // inside GetMessage's wait, not inside a handler it led to
    int handlerDepth = 0;      // nesting of window procedures
    int loopDepth = 0;         // nesting of the calls that read the queue (AfxQueueLoopDepth)
    // The loop that waits now, as its depth, the window procedures around it and the toolkit's
    // own loops running then (AfxQueueWaitingLoop).
    struct Waiting {
        int loop = 0;
        int handlers = 0;
        int toolkitLoops = 0;
    } waiting;
    std::vector<std::unique_ptr<Hook>> hooks;
    std::vector<TimerEntry> timers;
    UINT_PTR nextTimerId = 0x7000;
    // While the timers' clock is held: the time of what the program handles now (the message or
    // timer read last, or the clock once nothing is left), from which a timer set now counts.
    ULONGLONG handledAt = 0;
    HWND capture = nullptr;
    // GetKeyState answers from the keys a mouse button message took along, while it is handled.
    bool buttonKeys = false;
    MouseRedelivery redeliverMouse = nullptr;
    std::map<std::string, UINT> registered;
    MSG current{};
};

QueueState& Q()
{
    static QueueState state;
    return state;
}

// The program's windows live on the main thread. A worker that reaches the queue first must not
// claim it, or the waker would belong to a thread that never runs Qt's loop and posted messages
// would wait for ever.
bool IsMainThread() { return static_cast<pid_t>(::syscall(SYS_gettid)) == ::getpid(); }

void EnsureUiThread()
{
    QueueState& q = Q();
    EnsureQtApplication();
    if (q.uiThread == std::thread::id() && IsMainThread()) q.uiThread = std::this_thread::get_id();
    if (!q.waker && q.uiThread == std::this_thread::get_id()) q.waker = new Waker;
}

void PostWake()
{
    QueueState& q = Q();
    if (!q.waker) return;
    if (q.wakePosted.exchange(true)) return;
    QCoreApplication::postEvent(q.waker, new QEvent(kWakeEvent));
}

// Counts a call that reads the queue for as long as it runs.
struct QueueLoop {
    QueueLoop() { ++Q().loopDepth; }
    ~QueueLoop() { --Q().loopDepth; }
    QueueLoop(const QueueLoop&) = delete;
    QueueLoop& operator=(const QueueLoop&) = delete;
};

// Marks the innermost loop as waiting while it lets Qt run for what is to come. A handler, a loop
// of ours or a loop of the toolkit (a box's) that this leads to deepens the nesting, so it does
// not count as that wait.
struct QueueWait {
    QueueWait() : saved(Q().waiting) { Q().waiting = {Q().loopDepth, Q().handlerDepth, QThread::currentThread()->loopLevel()}; }
    ~QueueWait() { Q().waiting = saved; }
    QueueWait(const QueueWait&) = delete;
    QueueWait& operator=(const QueueWait&) = delete;
    const QueueState::Waiting saved;
};

bool InRange(UINT m, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (m >= lo && m <= hi); }

bool IsMouseMessage(UINT m) { return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST; }

// A message about to be queued: while the timers' clock is held it carries the clock's time, as
// its `at` and as the time GetMessageTime answers.
void StampHeld(PostedMessage& p)
{
    if (!TimerClockHeld()) return;
    p.at = TimerClockNow();
    p.msg.time = static_cast<DWORD>(p.at);
}

// While the timers' clock is held, a timer fires before the first queued message once it is due
// by that message's time, and by the clock once nothing is queued. Under the queue's lock.
ULONGLONG HeldLimit(const QueueState& q) { return q.posted.empty() ? TimerClockNow() : q.posted.front().at; }

// The timer the filter takes that falls due first by `limit`; null when none is due. UI thread,
// under the queue's lock.
TimerEntry* DueHeldTimer(QueueState& q, HWND hwnd, UINT lo, UINT hi, ULONGLONG limit)
{
    if (!InRange(WM_TIMER, lo, hi)) return nullptr;
    TimerEntry* first = nullptr;
    for (TimerEntry& t : q.timers)
        if ((hwnd == nullptr || t.hwnd == hwnd) && t.due <= limit && (!first || t.due < first->due)) first = &t;
    return first;
}

// While the timers' clock is held, the tick of the timer due first (see DueHeldTimer) is the
// message read, as on Windows, where a tick is a flag the queue turns into a message when it is
// read. Once nothing is queued and nothing is due, the program has caught up with the clock.
bool TakeHeldTimer(QueueState& q, MSG* out, HWND hwnd, UINT lo, UINT hi, bool remove)
{
    if (!TimerClockHeld()) return false;
    std::lock_guard guard(q.lock);
    const ULONGLONG limit = HeldLimit(q);
    TimerEntry* t = DueHeldTimer(q, hwnd, lo, hi, limit);
    if (!t) {
        if (remove && q.posted.empty()) q.handledAt = limit;
        return false;
    }
    *out = MSG{};
    out->hwnd = t->hwnd;
    out->message = WM_TIMER;
    out->wParam = t->id;
    out->lParam = reinterpret_cast<LPARAM>(t->proc);
    out->time = static_cast<DWORD>(t->due);
    if (remove) {
        q.handledAt = t->due;
        // A timer whose period went by several times before it was read fires once: a tick that
        // waits is a flag, not a count. Its next tick is the first of its period after `limit`.
        t->due += t->period * ((limit - t->due) / t->period + 1);
        if (q.buttonKeys) {
            q.buttonKeys = false;
            AnswerKeysAsOfMessage(nullptr);
        }
    }
    return true;
}

// How many held timers are due now.
int HeldTimersDue()
{
    QueueState& q = Q();
    if (!TimerClockHeld()) return 0;
    std::lock_guard guard(q.lock);
    const ULONGLONG limit = HeldLimit(q);
    return static_cast<int>(std::count_if(q.timers.begin(), q.timers.end(), [&](const TimerEntry& t) { return t.due <= limit; }));
}

// Runs the sent messages of other threads that are waiting. UI thread only.
void ProcessSentMessages()
{
    QueueState& q = Q();
    for (;;) {
        SentRequest* r = nullptr;
        {
            std::lock_guard guard(q.lock);
            if (q.sent.empty()) return;
            r = q.sent.front();
            q.sent.pop_front();
        }
        const LRESULT result = AfxCallWndProc(r->hwnd, r->message, r->wParam, r->lParam);
        {
            std::lock_guard guard(q.lock);
            r->result = result;
            r->done = true;
        }
        q.done.notify_all();
    }
}

// Takes the first matching posted message. Returns 1 for a message, 0 for none, -1 for quit.
//
// A posted call is never handed out: it is no message a loop could read and then drop (a loop
// that dispatches nothing while a path is drawn, one that ends at the next message, a filter
// that skips what it does not expect). Whichever loop reads the queue, peeking or taking, runs
// the call when it reaches it, in its place among the messages; a call for a window that is gone
// by then is destroyed unrun. Only the calls posted before this read began run in it: a call that
// posts the next one runs that at the next read, so a read always returns.
int TakeMessage(MSG* out, HWND hwnd, UINT lo, UINT hi, bool remove, bool takeQuit = true)
{
    QueueState& q = Q();
    std::uint64_t callsBefore = 0;
    {
        std::lock_guard guard(q.lock);
        callsBefore = q.callsPosted;
    }
    for (;;) {
        MSG msg;
        struct { UINT message = 0; WPARAM wParam = 0; POINT screen{}; } redeliver;
        std::unique_ptr<std::function<void()>> call;
        if (TakeHeldTimer(q, &msg, hwnd, lo, hi, remove)) {
            if (remove) AfxNoteRetrievedMessage(msg);
            *out = msg;
            return 1;
        }
        {
            std::lock_guard guard(q.lock);
            auto it = std::find_if(q.posted.begin(), q.posted.end(), [&](const PostedMessage& p) {
                return (hwnd == nullptr || p.msg.hwnd == hwnd) && InRange(p.msg.message, lo, hi);
            });
            if (it == q.posted.end()) {
                // The whole queue read empty: the keys are the keyboard's again.
                if (q.buttonKeys && hwnd == nullptr && lo == 0 && hi == 0) {
                    q.buttonKeys = false;
                    AnswerKeysAsOfMessage(nullptr);
                }
                // A quit comes after every message posted before it, as on Windows.
                if (takeQuit && q.quitPending && q.posted.empty()) {
                    *out = MSG{};
                    out->message = WM_QUIT;
                    out->wParam = static_cast<WPARAM>(q.quitCode);
                    // Only the outermost loop consumes the quit; a loop inside a handler
                    // leaves it for the loops around it.
                    if (remove && q.handlerDepth == 0) q.quitPending = false;
                    return -1;
                }
                return 0;
            }
            if (it->call && it->callNumber >= callsBefore) return 0;
            msg = it->msg;
            if ((remove || it->call) && TimerClockHeld()) q.handledAt = it->at;
            if (it->call) {
                call = std::move(it->call);
                q.posted.erase(it);
            } else if (remove && it->capturedBy && q.capture != it->capturedBy) {
                // The capture that routed it has ended: the toolkit routes it again.
                const POINT screen = it->screen;
                q.posted.erase(it);
                redeliver = {msg.message, msg.wParam, screen};
            } else if (remove && IsKeyboardMessage(msg.message) && !it->keysAsPosted) {
                const RecordedKeys keys = it->keys;
                q.posted.erase(it);
                // Once no keyboard input waits behind it, the keys down now are what it saw.
                const bool more = std::any_of(q.posted.begin(), q.posted.end(),
                                              [](const PostedMessage& p) { return IsKeyboardMessage(p.msg.message); });
                AnswerKeysAsOfMessage(more ? &keys : nullptr);
                q.buttonKeys = false;
            } else if (remove && (IsMouseButtonMessage(msg.message) || it->keysAsPosted)) {
                // A click read after the keys held for it went up (Tab or M held around a click
                // while the program was busy) still sees them: its handler asks as it is made.
                const RecordedKeys keys = it->keys;
                q.posted.erase(it);
                AnswerKeysAsOfMessage(&keys);
                q.buttonKeys = true;
            } else if (remove) {
                q.posted.erase(it);
                if (q.buttonKeys) {
                    q.buttonKeys = false;
                    AnswerKeysAsOfMessage(nullptr);
                }
            }
        }
        if (call) {
            if (!msg.hwnd || IsWindow(msg.hwnd)) (*call)();
            continue;
        }
        if (redeliver.message) {
            if (q.redeliverMouse) q.redeliverMouse(redeliver.message, redeliver.wParam, redeliver.screen);
            continue;
        }
        if (remove) AfxNoteRetrievedMessage(msg);
        *out = msg;
        return 1;
    }
}

void ProcessQtEvents(bool wait)
{
    QueueState& q = Q();
    const bool saved = q.pumping;
    q.pumping = true;
    if (wait)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    else
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Widgets of destroyed windows are deleted later; that is safe only while no handler of
    // ours is on the stack (handlers may run inside the widget's own event function).
    if (q.handlerDepth == 0) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    q.pumping = saved;
}

bool Waker::event(QEvent* e)
{
    if (e->type() != kWakeEvent) return QObject::event(e);
    QueueState& q = Q();
    q.wakePosted = false;
    ProcessSentMessages();
    if (!q.pumping) {
        // Nobody of ours is reading the queue now: hand out what is there.
        MSG msg;
        int guard = 10000;
        while (guard-- > 0 && TakeMessage(&msg, nullptr, 0, 0, true, false) > 0) DispatchMessage(&msg);
    }
    return true;
}

} // namespace

bool IsUiThread()
{
    const QueueState& q = Q();
    return q.uiThread == std::thread::id() ? IsMainThread() : q.uiThread == std::this_thread::get_id();
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return PostInputMessage(hwnd, message, wParam, lParam, static_cast<DWORD>(GetTickCount()));
}

DWORD InputEventTick(unsigned long stamp)
{
    // On a held clock the input is made when the clock says: the test that holds it made it.
    if (TimerClockHeld()) return static_cast<DWORD>(TimerClockNow());
    const DWORD now = static_cast<DWORD>(GetTickCount());
    if (stamp == 0) return now;
    // Both clocks count milliseconds; the differences are taken modulo 2^32, as both wrap.
    static std::optional<DWORD> clockDifference;
    const DWORD difference = now - static_cast<DWORD>(stamp);
    const auto lag = static_cast<int32_t>(difference - clockDifference.value_or(difference));
    // A smaller difference is a truer one (an event read sooner); one far off means the display's
    // clock started again (another X server), so it starts over too.
    constexpr int32_t kClockStartedAgain = 10 * 60 * 1000;
    if (!clockDifference || lag < 0 || lag > kClockStartedAgain) {
        clockDifference = difference;
        return now;
    }
    return now - static_cast<DWORD>(lag);
}

namespace {

// Queues a message of the user's input with the pointer's place and, where its handler may ask,
// the keys down now; `keysAsPosted` makes it answer from those keys however late it is read.
void QueueInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD time, bool keysAsPosted)
{
    QueueState& q = Q();
    MSG msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = time;
    POINT pt{};
    GetCursorPos(&pt);
    msg.pt = pt;
    PostedMessage posted{msg};
    if (keysAsPosted || TakesKeys(message)) posted.keys = GetRecordedKeys();
    posted.keysAsPosted = keysAsPosted;
    StampHeld(posted);
    {
        std::lock_guard guard(q.lock);
        q.posted.push_back(std::move(posted));
    }
    PostWake();
}

}  // namespace

BOOL PostInputMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD time)
{
    if (IsUiThread()) EnsureUiThread();
    QueueInput(hwnd, message, wParam, lParam, time, false);
    return TRUE;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (IsUiThread()) return AfxCallWndProc(hwnd, message, wParam, lParam);
    QueueState& q = Q();
    SentRequest request{hwnd, message, wParam, lParam};
    std::unique_lock guard(q.lock);
    q.sent.push_back(&request);
    guard.unlock();
    PostWake();
    guard.lock();
    q.done.wait(guard, [&] { return request.done; });
    return request.result;
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax)
{
    EnsureUiThread();
    const QueueLoop loop;
    for (;;) {
        ProcessSentMessages();
        const int got = TakeMessage(msg, hwnd, filterMin, filterMax, true);
        if (got > 0) return TRUE;
        if (got < 0) return FALSE;
        const QueueWait wait;
        ProcessQtEvents(true);
    }
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    EnsureUiThread();
    const QueueLoop loop;
    ProcessSentMessages();
    int got = TakeMessage(msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0);
    if (got == 0 && !(removeFlags & PM_NOYIELD)) {
        {
            const QueueWait wait;
            ProcessQtEvents(false);
        }
        ProcessSentMessages();
        got = TakeMessage(msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0);
    }
    return got != 0 ? TRUE : FALSE;
}

bool NextLoopMessage(MSG& msg, LoopWait wait)
{
    if (wait == LoopWait::NoWait) {
        if (!::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
        if (msg.message != WM_QUIT) return true;
    } else if (::GetMessage(&msg, nullptr, 0, 0)) {
        return true;
    }
    ::PostQuitMessage(static_cast<int>(msg.wParam));
    return false;
}

bool NextCaptureMessage(MSG& msg, HWND capture)
{
    return capture && ::GetCapture() == capture && NextLoopMessage(msg);
}

namespace {
UINT UiCallMessage()
{
    static const UINT message = RegisterWindowMessage("VexaloomUiCall");
    return message;
}
}  // namespace

namespace {
void QueueCall(HWND hwnd, std::function<void()> call)
{
    QueueState& q = Q();
    PostedMessage posted;
    posted.msg.hwnd = hwnd;
    posted.msg.message = UiCallMessage();
    posted.msg.time = static_cast<DWORD>(GetTickCount());
    posted.call = std::make_unique<std::function<void()>>(std::move(call));
    StampHeld(posted);
    {
        std::lock_guard guard(q.lock);
        posted.callNumber = q.callsPosted++;
        q.posted.push_back(std::move(posted));
    }
    PostWake();
}
}  // namespace

void PostCallToUiThread(std::function<void()> call)
{
    if (IsUiThread()) EnsureUiThread();
    QueueCall(nullptr, std::move(call));
}

bool PostCallToWindow(HWND hwnd, std::function<void()> call)
{
    if (!hwnd || !IsWindow(hwnd)) return false;
    if (IsUiThread()) EnsureUiThread();
    QueueCall(hwnd, std::move(call));
    return true;
}

// Destroys the calls queued for a window that is going away: nothing of them may run on what is
// left of it. Outside the queue's lock, as a call's captures may post when they go.
void AfxDropWindowCalls(HWND hwnd)
{
    QueueState& q = Q();
    std::vector<std::unique_ptr<std::function<void()>>> dropped;
    {
        std::lock_guard guard(q.lock);
        for (auto it = q.posted.begin(); it != q.posted.end();) {
            if (it->call && it->msg.hwnd == hwnd) {
                dropped.push_back(std::move(it->call));
                it = q.posted.erase(it);
            } else {
                ++it;
            }
        }
    }
}

LRESULT DispatchMessage(const MSG* msg)
{
    if (!msg) return 0;
    QueueState& q = Q();
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, TimerClockHeld() ? msg->time : static_cast<DWORD>(GetTickCount()));
        return 0;
    }
    if (!msg->hwnd) return 0;
    const MSG saved = q.current;
    q.current = *msg;
    const LRESULT result = AfxCallWndProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    q.current = saved;
    return result;
}

BOOL TranslateMessage(const MSG* msg) { return msg && msg->message == WM_KEYDOWN ? TRUE : FALSE; }

void PostQuitMessage(int exitCode)
{
    QueueState& q = Q();
    {
        std::lock_guard guard(q.lock);
        q.quitPending = true;
        q.quitCode = exitCode;
    }
    PostWake();
}

BOOL WaitMessage()
{
    EnsureUiThread();
    if (GetQueuedMessageCount() == 0 && HeldTimersDue() == 0) ProcessQtEvents(true);
    return TRUE;
}

UINT RegisterWindowMessage(const char* name)
{
    QueueState& q = Q();
    std::lock_guard guard(q.lock);
    std::string key = name ? name : "";
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto it = q.registered.find(key);
    if (it != q.registered.end()) return it->second;
    const UINT id = 0xC000 + static_cast<UINT>(q.registered.size());
    q.registered.emplace(key, id);
    return id;
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR idEvent, UINT elapseMs, TIMERPROC proc)
{
    EnsureUiThread();
    QueueState& q = Q();
    if (!hwnd && idEvent == 0) idEvent = ++q.nextTimerId;
    if (!hwnd && !proc) idEvent = idEvent ? idEvent : ++q.nextTimerId;
    // Setting an existing timer again restarts it with the new period.
    KillTimer(hwnd, idEvent);
    TimerEntry entry{hwnd, idEvent, proc, std::max<UINT>(elapseMs, 1), std::make_unique<QTimer>(), {}};
    entry.timer->setInterval(static_cast<int>(entry.period));
    entry.tick = [hwnd, idEvent, proc] {
        QueueState& s = Q();
        std::lock_guard guard(s.lock);
        // One WM_TIMER of a timer waits in the queue at most: a slow handler sees fewer ticks,
        // never a burst of stale ones.
        for (const PostedMessage& p : s.posted)
            if (p.msg.message == WM_TIMER && p.msg.hwnd == hwnd && p.msg.wParam == idEvent) return;
        MSG msg;
        msg.hwnd = hwnd;
        msg.message = WM_TIMER;
        msg.wParam = idEvent;
        msg.lParam = reinterpret_cast<LPARAM>(proc);
        msg.time = static_cast<DWORD>(GetTickCount());
        PostedMessage posted{msg};
        StampHeld(posted);
        s.posted.push_back(std::move(posted));
        if (!s.wakePosted.exchange(true)) QCoreApplication::postEvent(s.waker, new QEvent(kWakeEvent));
    };
    QObject::connect(entry.timer.get(), &QTimer::timeout, entry.tick);
    // On a held clock it counts from what is being handled; the clock, not the wall, fires it.
    if (TimerClockHeld()) entry.due = q.handledAt + entry.period;
    else entry.timer->start();
    q.timers.push_back(std::move(entry));
    return idEvent;
}

BOOL KillTimer(HWND hwnd, UINT_PTR idEvent)
{
    QueueState& q = Q();
    auto it = std::find_if(q.timers.begin(), q.timers.end(),
                           [&](const TimerEntry& t) { return t.hwnd == hwnd && t.id == idEvent; });
    if (it == q.timers.end()) return FALSE;
    it->timer->stop();
    q.timers.erase(it);
    std::lock_guard guard(q.lock);
    std::erase_if(q.posted, [&](const PostedMessage& p) {
        return p.msg.message == WM_TIMER && p.msg.hwnd == hwnd && p.msg.wParam == idEvent;
    });
    return TRUE;
}

// Drops the timers of a window that is going away.
void AfxKillWindowTimers(HWND hwnd)
{
    QueueState& q = Q();
    std::erase_if(q.timers, [&](const TimerEntry& t) { return t.hwnd == hwnd; });
    if (q.capture == hwnd) q.capture = nullptr;
}

HWND SetCapture(HWND hwnd)
{
    QueueState& q = Q();
    HWND previous = q.capture;
    if (previous == hwnd) return previous;
    if (QWidget* w = AfxClientWidget(previous)) w->releaseMouse();
    q.capture = hwnd;
    if (QWidget* w = AfxClientWidget(hwnd); w && w->isVisible()) w->grabMouse();
    if (previous) SendMessage(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return previous;
}

BOOL ReleaseCapture()
{
    QueueState& q = Q();
    HWND previous = q.capture;
    if (!previous) return TRUE;
    q.capture = nullptr;
    if (QWidget* w = AfxClientWidget(previous)) w->releaseMouse();
    SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

BOOL PostTakenKeyMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    EnsureUiThread();
    QueueInput(hwnd, message, wParam, lParam, static_cast<DWORD>(GetTickCount64()), true);
    return TRUE;
}

HWND GetCapture() { return Q().capture; }

BOOL PostCapturedMouseMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT screen, DWORD time)
{
    QueueState& q = Q();
    EnsureUiThread();
    MSG msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = time;
    msg.pt = screen;
    PostedMessage posted{msg};
    if (TakesKeys(message)) posted.keys = GetRecordedKeys();
    posted.capturedBy = hwnd;
    posted.screen = screen;
    StampHeld(posted);
    {
        std::lock_guard guard(q.lock);
        q.posted.push_back(std::move(posted));
    }
    PostWake();
    return TRUE;
}

void SetCapturedMouseRedelivery(MouseRedelivery redeliver) { Q().redeliverMouse = redeliver; }

namespace {
std::optional<RECT> g_clipCursor;
}

BOOL ClipCursor(const RECT* rect)
{
    if (rect) g_clipCursor = *rect;
    else g_clipCursor.reset();
    return TRUE;
}

BOOL GetClipCursor(RECT* rect)
{
    if (!rect) return FALSE;
    *rect = g_clipCursor ? *g_clipCursor : RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    return TRUE;
}

UINT AfxGetTimerPeriod(HWND hwnd, UINT_PTR idEvent)
{
    for (const TimerEntry& t : Q().timers)
        if (t.hwnd == hwnd && t.id == idEvent) return t.period;
    return 0;
}

BOOL AfxFireTimer(HWND hwnd, UINT_PTR idEvent)
{
    for (const TimerEntry& t : Q().timers)
        if (t.hwnd == hwnd && t.id == idEvent) {
            const std::function<void()> tick = t.tick;
            tick();
            return TRUE;
        }
    return FALSE;
}


// Runs the application's hooks for a Qt input event turned into a message; true when one
// swallowed it. Called by the application-wide event filter for every widget.
bool AfxRunInputHooks(const MSG& msg)
{
    QueueState& q = Q();
    if (q.hooks.empty()) return false;
    // The newest hook of a kind runs first and passes the message on with CallNextHookEx.
    for (auto it = q.hooks.rbegin(); it != q.hooks.rend(); ++it) {
        const Hook& h = **it;
        if (h.kind == WH_KEYBOARD && (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP ||
                                      msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSKEYUP)) {
            // Bit 31: the key is going up; bit 30: it was down before (set for up and repeat).
            return h.proc(HC_ACTION, msg.wParam, msg.lParam) != 0;
        }
        if (h.kind == WH_MOUSE && IsMouseMessage(msg.message)) {
            MOUSEHOOKSTRUCT data;
            data.pt = msg.pt;
            data.hwnd = msg.hwnd;
            data.wHitTestCode = HTCLIENT;
            data.mouseData = msg.message == WM_MOUSEWHEEL ? static_cast<DWORD>(msg.wParam) : 0;
            return h.proc(HC_ACTION, msg.message, reinterpret_cast<LPARAM>(&data)) != 0;
        }
    }
    return false;
}

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE, DWORD)
{
    if (!proc || (idHook != WH_KEYBOARD && idHook != WH_MOUSE)) return nullptr;
    auto hook = std::make_unique<Hook>(Hook{idHook, proc});
    HHOOK handle = reinterpret_cast<HHOOK>(hook.get());
    Q().hooks.push_back(std::move(hook));
    return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook)
{
    auto& hooks = Q().hooks;
    const auto before = hooks.size();
    std::erase_if(hooks, [&](const std::unique_ptr<Hook>& h) { return reinterpret_cast<HHOOK>(h.get()) == hook; });
    return hooks.size() != before ? TRUE : FALSE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam)
{
    auto& hooks = Q().hooks;
    // The next hook is the one installed before this one, of the same kind.
    auto it = std::find_if(hooks.begin(), hooks.end(),
                           [&](const std::unique_ptr<Hook>& h) { return reinterpret_cast<HHOOK>(h.get()) == hook; });
    if (it == hooks.end()) return 0;
    const int kind = (*it)->kind;
    while (it != hooks.begin()) {
        --it;
        if ((*it)->kind == kind) return (*it)->proc(code, wParam, lParam);
    }
    return 0;
}

DWORD GetCurrentThreadId()
{
    return static_cast<DWORD>(std::hash<std::thread::id>{}(std::this_thread::get_id()));
}

const MSG* GetCurrentMessage() { return &Q().current; }
LONG GetMessageTime() { return static_cast<LONG>(Q().current.time); }
DWORD GetMessagePos()
{
    const POINT pt = Q().current.pt;
    return MAKELONG(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
}

BOOL GetCursorPos(POINT* point)
{
    if (!point) return FALSE;
    if (!IsUiThread() || !QCoreApplication::instance()) {
        *point = POINT{};
        return TRUE;
    }
    *point = FromQ(QCursor::pos());
    return TRUE;
}

namespace {
POINT g_requestedCursorPos{};
bool g_cursorPosRequested = false;
} // namespace

BOOL SetCursorPos(int x, int y)
{
    g_requestedCursorPos = POINT{x, y};
    g_cursorPosRequested = true;
    // The desktop moves the pointer where it allows programs to (X11); elsewhere nothing moves.
    QCursor::setPos(x, y);
    return TRUE;
}

BOOL AfxGetRequestedCursorPos(POINT* point)
{
    if (!point || !g_cursorPosRequested) return FALSE;
    *point = g_requestedCursorPos;
    return TRUE;
}

CKeepPostedMessages::CKeepPostedMessages() : m_saved(Q().pumping)
{
    Q().pumping = true;
}

CKeepPostedMessages::~CKeepPostedMessages()
{
    QueueState& q = Q();
    q.pumping = m_saved;
    // A wake-up that came meanwhile was taken without handing anything out: when no loop of ours
    // reads the queue once this ends (a dialog of the toolkit runs its own), what waits is handed
    // out by the next round of whichever loop runs, not at the next message posted.
    if (!q.pumping && GetQueuedMessageCount() > 0) PostWake();
}

void ShowPendingPaints()
{
    EnsureUiThread();
    ProcessQtEvents(false);
}

int PumpWaitingMessages()
{
    EnsureUiThread();
    const QueueLoop loop;
    int count = 0;
    MSG msg;
    for (int round = 0; round < 100000; ++round) {
        ProcessQtEvents(false);
        ProcessSentMessages();
        // Only what is queued now: handlers that post again are served in the next round.
        int n = GetQueuedMessageCount() + HeldTimersDue();
        if (n == 0) break;
        while (n-- > 0 && TakeMessage(&msg, nullptr, 0, 0, true, false) > 0) {
            DispatchMessage(&msg);
            ++count;
        }
    }
    return count;
}

bool PumpUntil(const std::function<bool()>& condition, int timeoutMs)
{
    EnsureUiThread();
    const QueueLoop loop;
    const auto end = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
    for (;;) {
        PumpWaitingMessages();
        if (condition()) return true;
        if (GetTickCount64() >= end) return false;
        const QueueWait wait;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void AfxTimerClockHeldChanged()
{
    QueueState& q = Q();
    const bool held = TimerClockHeld();
    std::lock_guard guard(q.lock);
    // What was queued before counts as made before anything on the new clock.
    for (PostedMessage& p : q.posted) p.at = 0;
    q.handledAt = held ? TimerClockNow() : 0;
    for (TimerEntry& t : q.timers) {
        if (held) {
            t.timer->stop();
            t.due = q.handledAt + t.period;
        } else {
            t.timer->start();
        }
    }
}

void AfxWakeMessageLoops()
{
    QueueState& q = Q();
    // The step that moved the clock on starts from there: a timer it sets counts from now.
    {
        std::lock_guard guard(q.lock);
        q.handledAt = TimerClockNow();
    }
    PostWake();
}

int GetQueuedMessageCount()
{
    QueueState& q = Q();
    std::lock_guard guard(q.lock);
    return static_cast<int>(q.posted.size());
}

int AfxQueueLoopDepth() { return Q().loopDepth; }

int AfxQueueWaitingLoop()
{
    const QueueState& q = Q();
    return q.loopDepth > 0 && q.waiting.loop == q.loopDepth && q.waiting.handlers == q.handlerDepth &&
                   q.waiting.toolkitLoops == QThread::currentThread()->loopLevel()
               ? q.loopDepth
               : 0;
}

void ResetMessageQueue()
{
    QueueState& q = Q();
    // The calls queued go unrun, destroyed once the lock is let go (see AfxDropWindowCalls).
    std::deque<PostedMessage> forgotten;
    std::lock_guard guard(q.lock);
    forgotten.swap(q.posted);
    q.buttonKeys = false;
    AnswerKeysAsOfMessage(nullptr);
    ReleaseRecordedButtons();
    q.quitPending = false;
    q.quitCode = 0;
}

// Called by the window layer around every window procedure, so that a wait inside a handler
// counts as a nested loop and a Qt modal loop inside a handler still gets its messages.
int AfxEnterHandler()
{
    QueueState& q = Q();
    ++q.handlerDepth;
    const int saved = q.pumping ? 1 : 0;
    q.pumping = false;
    return saved;
}

void AfxLeaveHandler(int saved)
{
    QueueState& q = Q();
    --q.handlerDepth;
    q.pumping = saved != 0;
}

int AfxHandlerDepth() { return Q().handlerDepth; }
