#pragma once

// The desktop's side of the program: opening files, folders and web pages with the programs the
// desktop chose for them, the icon in the tray, and icons from picture files.
//
// Opening never builds a command line: a file is handed to the desktop as a file URL, so nothing
// in its name can run anything.

#include "platform/WinUser.h"

#include <functional>
#include <string>

// Icons: from a picture file (PNG, ICO, ...); null when the file is not a picture.
HICON LoadIconFromFile(const std::string& path);
BOOL DestroyIcon(HICON icon);

// ShellExecute's answers: above 32 means done.
constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_PNF = 3;
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int SE_ERR_NOASSOC = 31;

// Opens the file, folder or web address (http, https, mailto) with the desktop's handler. Only
// the verbs "open", "explore" and none are known, and parameters are refused: running programs
// with arguments is not what this call is for here. Returns a value above 32 on success, else
// one of the SE_ERR_ codes.
INT_PTR ShellExecute(HWND hwnd, const char* verb, const char* file, const char* parameters,
                     const char* directory, int showCommand);
// The same, for code that only opens: true when the desktop took it.
bool OpenWithDesktop(const std::string& fileOrUrl);
// Opens a local file where the desktop's opener may find no program for it only after it was
// started: `failed` runs later, on this thread's message loop, when the opener reports that
// nothing showed the file. False at once when the file is missing or nothing could be started.
using DesktopOpenFailed = std::function<void()>;
bool OpenWithDesktop(const std::string& file, const DesktopOpenFailed& failed);

// Tests see what would be opened instead of starting programs: the handler gets the URL and
// answers whether it was opened. An empty handler restores the desktop.
using ShellOpenHandler = std::function<bool(const std::string& url)>;
ShellOpenHandler SetShellOpenHandler(ShellOpenHandler handler);

// The tray icon. The window given gets uCallbackMessage with wParam = uID and lParam = the mouse
// message that happened on the icon (WM_LBUTTONUP for a click, WM_LBUTTONDBLCLK, WM_RBUTTONUP for
// the context click, WM_MBUTTONUP), posted; the window shows its menu with TrackPopupMenu.
constexpr DWORD NIM_ADD = 0;
constexpr DWORD NIM_MODIFY = 1;
constexpr DWORD NIM_DELETE = 2;
constexpr UINT NIF_MESSAGE = 0x1;
constexpr UINT NIF_ICON = 0x2;
constexpr UINT NIF_TIP = 0x4;
struct NOTIFYICONDATA {
    DWORD cbSize = sizeof(NOTIFYICONDATA);
    HWND hWnd = nullptr;
    UINT uID = 0;
    UINT uFlags = 0;
    UINT uCallbackMessage = 0;
    HICON hIcon = nullptr;
    char szTip[128] = {};
};
BOOL Shell_NotifyIcon(DWORD message, const NOTIFYICONDATA* data);
// Tests: the tooltip of the icon (hWnd, uID), false when there is no such icon; and a click on
// the icon as the desktop reports it (0 click, 1 double click, 2 context click, 3 middle click).
bool GetNotifyIconTip(HWND hwnd, UINT id, std::string* tip);
bool ClickNotifyIcon(HWND hwnd, UINT id, int kind);
// Tests: whether the icon is shown by the stand-in window of a desktop without a tray.
bool IsNotifyIconStandInShown(HWND hwnd, UINT id);
