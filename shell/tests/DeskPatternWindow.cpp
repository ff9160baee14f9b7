/*
 * Holds one X connection and one window from Show until destruction, and both the repaints and the
 * cursor polling go over that connection.
 */
#include "shell/tests/DeskPatternWindow.h"

#include <gtest/gtest.h>

#include "platform/tests/XTestDesk.h"

struct DeskPatternWindow::Impl {
    Display* d = nullptr;
    Window window = 0;
    int w = 0, h = 0;
};

DeskPatternWindow::DeskPatternWindow() : m_impl(std::make_unique<Impl>()) {}

DeskPatternWindow::~DeskPatternWindow()
{
    if (!m_impl->d) return;
    if (m_impl->window) XDestroyWindow(m_impl->d, m_impl->window);
    XCloseDisplay(m_impl->d);
}

bool DeskPatternWindow::Show(const std::string& display, int x, int y, int w, int h, int seed)
{
    m_impl->d = XOpenDisplay(display.c_str());
    if (!m_impl->d) return false;
    // With override_redirect the window manager neither frames nor moves the window, so it sits
    // exactly at (x, y).
    XSetWindowAttributes a{};
    a.override_redirect = True;
    m_impl->window = XCreateWindow(m_impl->d, DefaultRootWindow(m_impl->d), x, y, w, h, 0, CopyFromParent, InputOutput,
                                   CopyFromParent, CWOverrideRedirect, &a);
    // The size is stored before Paint, which reads it from here.
    m_impl->w = w;
    m_impl->h = h;
    Paint(seed);
    XMapRaised(m_impl->d, m_impl->window);
    // Waits until the server has handled the requests, so the window is already mapped when Show
    // returns true.
    XSync(m_impl->d, False);
    return true;
}

void DeskPatternWindow::Paint(int seed)
{
    if (m_impl->d) XTestDesk::SetPatternOn(m_impl->d, m_impl->window, m_impl->w, m_impl->h, seed);
}

std::uint32_t DeskPatternWindow::Pattern(int x, int y, int seed) { return XTestDesk::Pattern(x, y, seed); }

bool DeskPatternWindow::WaitForCursor(const std::string& name, int timeoutMs)
{
    if (!m_impl->d) return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        XFixesCursorImage* now = XFixesGetCursorImage(m_impl->d);
        // The null check on the name must come first, as a std::string can't be compared with a
        // null pointer.
        const bool shown = now && now->name && name == now->name;
        if (now) XFree(now);
        if (shown) return true;
        // Checked after the look, so even a timeout of 0 examines the cursor once.
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
