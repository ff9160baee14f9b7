#pragma once

// The system's video window: a child window that plays a movie file by itself (here any movie
// FFmpeg reads, picture only), driven by the calls below on its handle. Created with mode and
// position notification it tells its parent what it does: message 1224 when its mode changed
// (lParam the mode, 525 stopped) and 1225 when its position moved (lParam the position), both
// posted with wParam 0. A mode that a call sets is told at once; what happens by itself (playing
// reached the end, the position moved) is found on a timer.
//
// The picture fills the destination rectangle, which follows the window's client area. Its
// window procedure can be replaced (SubclassMciWindow); the replacement hands what it does not
// handle itself to the previous procedure through CallWindowProc.

#include "platform/Wnd.h"

// Creation styles, besides the window styles (a window without WS_CHILD or WS_POPUP is a
// visible bordered child).
constexpr DWORD MCIWNDF_NOAUTOSIZEWINDOW = 0x0001;
constexpr DWORD MCIWNDF_NOPLAYBAR = 0x0002;
constexpr DWORD MCIWNDF_NOMENU = 0x0008;
constexpr DWORD MCIWNDF_NOTIFYMODE = 0x0100;
constexpr DWORD MCIWNDF_NOTIFYPOS = 0x0200;
constexpr DWORD MCIWNDF_NOERRORDLG = 0x4000;

// The notifications to the parent.
constexpr UINT MCIWNDM_NOTIFYMODE = WM_USER + 200;
constexpr UINT MCIWNDM_NOTIFYPOS = WM_USER + 201;

// Modes.
constexpr LONG MCI_MODE_NOT_READY = 524;
constexpr LONG MCI_MODE_STOP = 525;
constexpr LONG MCI_MODE_PLAY = 526;
constexpr LONG MCI_MODE_PAUSE = 529;

using WNDPROC = LRESULT (*)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The window, sized to the movie unless MCIWNDF_NOAUTOSIZEWINDOW; a file that cannot be played
// is reported in a message box (unless MCIWNDF_NOERRORDLG) and leaves the window without a
// movie. Null only without a parent.
HWND MCIWndCreateA(HWND parent, HINSTANCE instance, DWORD style, const char* file);
// Closes the movie and destroys the window.
void MCIWndDestroy(HWND window);
// Nonzero when the window holds a movie it can play.
BOOL MCIWndCanPlay(HWND window);

// Playing: from the current position (from the start once the end was reached), pausing,
// resuming where it paused, stopping where it is. Each returns 0 on success.
LONG MCIWndPlay(HWND window);
LONG MCIWndStop(HWND window);
LONG MCIWndPause(HWND window);
LONG MCIWndResume(HWND window);
LONG MCIWndGetMode(HWND window);

// Positions in the time format, "frames" or "ms" (the default). Seeking stops playing.
LONG MCIWndSetTimeFormat(HWND window, const char* format);
LONG MCIWndGetLength(HWND window);
LONG MCIWndGetPosition(HWND window);
LONG MCIWndSeek(HWND window, LONG position);
LONG MCIWndHome(HWND window);
LONG MCIWndEnd(HWND window);

// How often the notifications are checked while playing (active) and otherwise, in ms.
void MCIWndSetTimers(HWND window, UINT active, UINT inactive);

// The destination rectangle (where the picture is drawn, in client coordinates) and the
// source rectangle (the part of the movie shown, in movie pixels).
LONG MCIWndGetDest(HWND window, RECT* rect);
LONG MCIWndPutDest(HWND window, const RECT* rect);
LONG MCIWndGetSource(HWND window, RECT* rect);

// Replaces the procedure of a video window; returns the one it had.
WNDPROC SubclassMciWindow(HWND window, WNDPROC procedure);
LRESULT CallWindowProc(WNDPROC procedure, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
