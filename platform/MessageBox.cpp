/*
 * Routes message boxes to one replaceable handler shared by the whole process, and falls back to
 * text on standard error plus a computed answer when none is set. AfxMessageBox and ShowLastError
 * both end in MessageBoxA. The last-error functions are a thin layer over errno, so each thread
 * sees its own value.
 */
#include "platform/MessageBox.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// Guards g_boxHandler, which a thread may replace while another is opening a box.
std::mutex g_boxMutex;
MessageBoxHandler g_boxHandler;

}  // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler)
{
    std::lock_guard lock(g_boxMutex);
    MessageBoxHandler old = std::move(g_boxHandler);
    g_boxHandler = std::move(handler);
    return old;
}

bool HasMessageBoxHandler()
{
    std::lock_guard lock(g_boxMutex);
    return static_cast<bool>(g_boxHandler);
}

int DefaultMessageBoxResult(UINT type)
{
    const UINT buttons = type & MB_TYPEMASK;
    // Brings the default-button bits down to a column: MB_DEFBUTTON2 is 0x100 and gives 1.
    const UINT def = (type & MB_DEFMASK) >> 8;
    static const int table[][3] = {
        {IDOK, IDOK, IDOK},              // MB_OK
        {IDOK, IDCANCEL, IDCANCEL},      // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE},    // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},         // MB_YESNOCANCEL
        {IDYES, IDNO, IDNO},             // MB_YESNO
        {IDRETRY, IDCANCEL, IDCANCEL},   // MB_RETRYCANCEL
    };
    // The table has six rows, so a higher button type must not index it.
    if (buttons > 5) return IDOK;
    // MB_YESNO with MB_DEFBUTTON2 picks column 1, IDNO. A fourth default button has no column and
    // counts as the first.
    return table[buttons][def > 2 ? 0 : def];
}

int MessageBoxA(void* hwnd, const char* text, const char* caption, UINT type)
{
    // The handler runs on a copy, after the lock is released. Called under the lock, one that
    // opened another box or changed the handler would deadlock, as the mutex is not recursive.
    MessageBoxHandler handler;
    {
        std::lock_guard lock(g_boxMutex);
        handler = g_boxHandler;
    }
    const std::string t = text ? text : "";
    const std::string c = caption ? caption : "";
    if (handler) return handler(hwnd, t, c, type);
    std::fprintf(stderr, "%s%s%s\n", c.c_str(), c.empty() ? "" : ": ", t.c_str());
    return DefaultMessageBoxResult(type);
}

int AfxMessageBox(const std::string& text, UINT type)
{
    return MessageBoxA(nullptr, text.c_str(), "Vexaloom", type);
}

DWORD GetLastError()
{
    return static_cast<DWORD>(errno);
}

void SetLastError(DWORD error)
{
    errno = static_cast<int>(error);
}

std::string FormatLastError()
{
    return std::strerror(static_cast<int>(GetLastError()));
}

void ShowLastError()
{
    const std::string text = FormatLastError();
    MessageBoxA(nullptr, text.c_str(), "", MB_OK | MB_ICONINFORMATION);
}
