#pragma once

// The UI thread's message queue. Qt's events are turned into messages and queued here; the
// program takes them with GetMessage/PeekMessage and hands them to windows with DispatchMessage,
// so that a tool may capture the mouse and run its own loop inside a button-down handler.
// Qt is pumped underneath every wait, so windows keep painting while such a loop runs.
//
// PostMessage may be called from any thread. SendMessage from another thread blocks until the
// UI thread has handled the message (whenever it pumps) and returns the handler's result.

#include "platform/WinUser.h"

#include <functional>
#include <string>

using TIMERPROC = void (*)(HWND hwnd, UINT message, UINT_PTR idEvent, DWORD time);
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// PostMessage for a message made from the user's input: `time` (GetTickCount's clock, see
// InputEventTick) is when the input was made, which GetMessageTime answers while it is handled.
BOOL PostInputMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD time);
// Posts a key press taken from the control that had it for the main window's accelerators: its
// release goes to that control and is never posted, so the message answers GetKeyState from the
// keys held as it was posted (Ctrl of Ctrl+Z), however late the loop reads it.
BOOL PostTakenKeyMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// When the toolkit's input event with this time stamp was made, on GetTickCount's clock. The
// program may read input long after it was made (a busy machine, a long handler); a click
// counts as the second or third of a double or triple click by when it was made, as the user
// made it, not by when the program got to it. The display's time stamps run on a clock of
// their own: the smallest lag seen between a stamp and our clock when its event arrived is
// taken as the difference of the two clocks. A stamp of 0 (an event made up in the program)
// answers now. UI thread.
DWORD InputEventTick(unsigned long stamp);
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Queues a call that the UI thread makes in order with the posted messages: how a worker thread
// hands the UI thread a notice between two of its messages. A call is never handed to a loop as
// a message: whichever loop reads the queue runs it when it gets there, also one that dispatches
// nothing, so no loop can lose it. Any thread.
void PostCallToUiThread(std::function<void()> call);
// The same for a window: the call runs only while the window lives, and one still queued when the
// window is destroyed is destroyed unrun. False (nothing queued) when hwnd is no window.
bool PostCallToWindow(HWND hwnd, std::function<void()> call);
// Waits for a message for the window (or any when null) in the range (all when both are 0).
// Returns FALSE for WM_QUIT. A loop nested inside a handler that takes WM_QUIT leaves the quit
// pending, so the outer loop still ends: a quit is never lost.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
LRESULT DispatchMessage(const MSG* msg);
// One step of a loop that runs inside a handler (a drag holding the mouse capture, a pump while
// long work runs): takes the next message into msg. False ends the loop: a quit arrived, which
// is put back so that the loops around this one (and the program) still end; or, when the loop
// does not wait, nothing is queued.
enum class LoopWait { Wait, NoWait };
bool NextLoopMessage(MSG& msg, LoopWait wait = LoopWait::Wait);
// The step of a capture loop: also false, before anything is taken, once the window no longer
// holds the mouse capture (or is null).
bool NextCaptureMessage(MSG& msg, HWND capture);
// Characters are queued with their key-down already, so there is nothing left to translate.
BOOL TranslateMessage(const MSG* msg);
void PostQuitMessage(int exitCode);
// Waits until a message (or a Qt event) arrives.
BOOL WaitMessage();
// A process-wide message number for the name; the same name always gives the same number.
UINT RegisterWindowMessage(const char* name);

// Timers deliver WM_TIMER through the queue (one pending per timer at most) or call the proc.
// Must be called on the UI thread.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR idEvent, UINT elapseMs, TIMERPROC proc = nullptr);
BOOL KillTimer(HWND hwnd, UINT_PTR idEvent);

HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
// Queues a mouse message that went to `hwnd` only because of a pointer grab (its capture, or a
// held button); `screen` is where the pointer was. On Windows the window a mouse message goes to
// is chosen when the message is read, so a click made just after a drag ended reaches the button
// under it even when the program was still busy with the drag. Here the grab chose the window
// when the event came, so one read while `hwnd` does not hold the capture is handed back to the
// toolkit (the hook below) to go to whatever is under the pointer.
BOOL PostCapturedMouseMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT screen, DWORD time);
using MouseRedelivery = void (*)(UINT message, WPARAM wParam, POINT screen);
void SetCapturedMouseRedelivery(MouseRedelivery redeliver);
// Confines the pointer to the screen rectangle (null frees it). The desktop gives no program
// that power here, so the rectangle is only kept: controls that drag clamp to their track
// themselves. GetClipCursor answers the kept rectangle, or the whole screen.
BOOL ClipCursor(const RECT* rect);
BOOL GetClipCursor(RECT* rect);

// Called by the timers' clock (TimerClock.h) when it is held or let run again: the timers go over
// to the clock that fires them now. And when a held clock moves on: the loops wake to fire what
// is due. UI thread.
void AfxTimerClockHeldChanged();
void AfxWakeMessageLoops();

// Test hooks of the timers: the period a window's timer runs at (0 when it does not run), and
// a tick of it now, queued as the timer would queue it.
UINT AfxGetTimerPeriod(HWND hwnd, UINT_PTR idEvent);
BOOL AfxFireTimer(HWND hwnd, UINT_PTR idEvent);

// Keyboard (WH_KEYBOARD) and mouse (WH_MOUSE) hooks of the UI thread, called as the input
// arrives, for every window of the program, the toolkit's own widgets included: keys going down
// and up, and the mouse's moves, wheel turns, button presses and releases. A nonzero answer
// swallows the input.
HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

DWORD GetCurrentThreadId();
// True on the thread that runs the windows.
bool IsUiThread();
// The message being handled: its time and cursor position (screen coordinates).
const MSG* GetCurrentMessage();
LONG GetMessageTime();
DWORD GetMessagePos();
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
// Test hook: the position last asked of SetCursorPos (FALSE when none was asked yet).
BOOL AfxGetRequestedCursorPos(POINT* point);

// Dispatches everything that is queued now (and lets Qt deliver its pending events) without
// waiting; returns the number of messages dispatched. Tests and waits on the UI thread use it.
int PumpWaitingMessages();
// Lets Qt deliver its pending events, so that what was painted reaches the screen, but hands out
// no posted message: start-up runs before the message loop and shows its progress this way, and
// a timer or a click that came meanwhile waits for the loop, as it would on any desktop.
void ShowPendingPaints();
// Pumps until the condition holds or the time runs out; true when it held.
bool PumpUntil(const std::function<bool()>& condition, int timeoutMs);
// Number of messages in the queue (tests).
int GetQueuedMessageCount();
// While it lives, a wait that runs Qt's loop for desktop events alone (the tablet's packet wait)
// leaves posted messages queued for the loop that reads the queue next, instead of handing them
// out to their windows.
class CKeepPostedMessages {
public:
    CKeepPostedMessages();
    ~CKeepPostedMessages();
    CKeepPostedMessages(const CKeepPostedMessages&) = delete;
    CKeepPostedMessages& operator=(const CKeepPostedMessages&) = delete;

private:
    bool m_saved;
};
// Forgets every queued message (a queued call is destroyed unrun), the mouse buttons the messages it handed out left down, and a
// pending quit (tests start from a clean queue, whatever input an earlier one posted).
void ResetMessageQueue();
