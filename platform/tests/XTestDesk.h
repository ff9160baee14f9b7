#pragma once

// A private Xvfb screen for the capture tests, with windows of a known pattern on it and the
// user's clicks, drags and keys sent through XTest. Include it after gtest: Xlib's macros
// (None, Bool, Status) would break gtest's headers.

#include "platform/tests/ChildProcess.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

class XTestDesk {
public:
    using XvfbServer = child_process::XvfbServer;
    ~XTestDesk()
    {
        if (m_d) XCloseDisplay(m_d);
    }
    // Starts a 1280 x 1024 x 24 server and points DISPLAY at it; false (with the reason) when
    // Xvfb is missing or does not start.
    bool Start(std::string& skip)
    {
        if (child_process::FindProgram("Xvfb").empty()) return skip = "Xvfb is missing", false;
        if (!m_server.Start(440, "1280x1024x24")) return skip = "Xvfb did not start", false;
        ::setenv("DISPLAY", m_server.Name().c_str(), 1);
        m_d = XOpenDisplay(m_server.Name().c_str());
        if (!m_d) return skip = "no connection to Xvfb", false;
        return true;
    }
    // Uses the server DISPLAY names (started by a parent test).
    bool Attach()
    {
        m_d = XOpenDisplay(nullptr);
        return m_d != nullptr;
    }
    Display* display() const { return m_d; }

    // The pattern a window shows at its own pixel (x, y); seed tells patterns apart.
    static std::uint32_t Pattern(int x, int y, int seed)
    {
        return (static_cast<std::uint32_t>((x * 7 + seed * 41) & 0xff) << 16) |
               (static_cast<std::uint32_t>((y * 5 + seed * 13) & 0xff) << 8) | static_cast<std::uint32_t>((x ^ y) & 0xff);
    }

    // How many pixels of a picture (pw x ph, 0xAARRGGBB), taken at (left, top) on the screen,
    // differ from the pattern window at (wx, wy, ww, wh) where the two overlap.
    static int PatternMisses(const std::uint32_t* pixels, int pw, int ph, int left, int top, int wx, int wy, int ww,
                             int wh, int seed)
    {
        int misses = 0;
        for (int y = 0; y < wh; ++y)
            for (int x = 0; x < ww; ++x) {
                const int px = wx + x - left, py = wy + y - top;
                if (px < 0 || py < 0 || px >= pw || py >= ph) continue;
                if (pixels[static_cast<size_t>(py) * pw + px] != (0xff000000u | Pattern(x, y, seed))) ++misses;
            }
        return misses;
    }

    // An undecorated window at (x, y) painted by the server itself (a background pixmap), so that
    // it shows its pattern again after anything covered it, with no client painting.
    Window ShowPattern(int x, int y, int w, int h, int seed)
    {
        XSetWindowAttributes a{};
        a.override_redirect = True;
        const Window window = XCreateWindow(m_d, DefaultRootWindow(m_d), x, y, w, h, 0, CopyFromParent, InputOutput,
                                            CopyFromParent, CWOverrideRedirect, &a);
        SetPattern(window, w, h, seed);
        XMapRaised(m_d, window);
        XSync(m_d, False);
        return window;
    }
    void SetPattern(Window window, int w, int h, int seed) { SetPatternOn(m_d, window, w, h, seed); }
    static void SetPatternOn(Display* m_d, Window window, int w, int h, int seed)
    {
        const int screen = DefaultScreen(m_d);
        const Pixmap pixmap = XCreatePixmap(m_d, window, w, h, DefaultDepth(m_d, screen));
        std::vector<std::uint32_t> pixels(static_cast<size_t>(w) * h);
        for (int yy = 0; yy < h; ++yy)
            for (int xx = 0; xx < w; ++xx) pixels[static_cast<size_t>(yy) * w + xx] = Pattern(xx, yy, seed);
        XImage* image = XCreateImage(m_d, DefaultVisual(m_d, screen), DefaultDepth(m_d, screen), ZPixmap, 0,
                                     reinterpret_cast<char*>(pixels.data()), w, h, 32, w * 4);
        const GC gc = XCreateGC(m_d, pixmap, 0, nullptr);
        XPutImage(m_d, pixmap, gc, image, 0, 0, 0, 0, w, h);
        image->data = nullptr;
        XDestroyImage(image);
        XFreeGC(m_d, gc);
        XSetWindowBackgroundPixmap(m_d, window, pixmap);
        XFreePixmap(m_d, pixmap);
        XClearWindow(m_d, window);
        XSync(m_d, False);
    }

    // Runs the user's part on a thread of its own once a pick holds the pointer (its named
    // crosshair is the pointer's picture), while the pick blocks the calling thread. A loaded
    // machine may take many seconds to reach the grab, and a click made before it is lost while
    // the pick waits for one for ever, so the wait is long; when the pick ends without the user
    // (no grab), the user's part is dropped rather than sent to whatever comes next.
    class User {
    public:
        explicit User(std::function<void(Display*)> act)
        {
            Display* d = XOpenDisplay(nullptr);
            if (!d) {
                std::fprintf(stderr, "XTestDesk::User: no connection to %s\n", std::getenv("DISPLAY"));
                return;
            }
            m_thread = std::thread([this, act, d] {
                const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
                bool picking = false;
                while (!picking && !m_done && std::chrono::steady_clock::now() < end) {
                    XFixesCursorImage* now = XFixesGetCursorImage(d);
                    picking = now && now->name && std::string(now->name) == "vexaloom-pick";
                    if (now) XFree(now);
                    if (!picking) std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                if (!m_done) act(d);
                XSync(d, False);
                XCloseDisplay(d);
            });
        }
        ~User()
        {
            m_done = true;
            if (m_thread.joinable()) m_thread.join();
        }

    private:
        std::atomic<bool> m_done{false};
        std::thread m_thread;
    };

    static void Move(Display* d, int x, int y) { XTestFakeMotionEvent(d, -1, x, y, CurrentTime); }
    static void Button(Display* d, unsigned int button, bool down) { XTestFakeButtonEvent(d, button, down, CurrentTime); }
    static void Key(Display* d, KeySym key)
    {
        const KeyCode code = XKeysymToKeycode(d, key);
        XTestFakeKeyEvent(d, code, True, CurrentTime);
        XTestFakeKeyEvent(d, code, False, CurrentTime);
        XSync(d, False);
    }
    static void Click(Display* d, int x, int y, unsigned int button = 1)
    {
        Move(d, x, y);
        Button(d, button, true);
        Button(d, button, false);
    }
    static void Drag(Display* d, int x0, int y0, int x1, int y1)
    {
        Move(d, x0, y0);
        Button(d, 1, true);
        Move(d, (x0 + x1) / 2, (y0 + y1) / 2);
        Move(d, x1, y1);
        Button(d, 1, false);
    }

    // True when F9 can be grabbed by a client (nobody else holds it); the grab is let go at once.
    bool F9Free()
    {
        static int lastError = 0;
        lastError = 0;
        auto* old = XSetErrorHandler([](Display*, XErrorEvent* e) {
            lastError = e->error_code;
            return 0;
        });
        const KeyCode code = XKeysymToKeycode(m_d, XK_F9);
        XGrabKey(m_d, code, 0, DefaultRootWindow(m_d), True, GrabModeAsync, GrabModeAsync);
        XSync(m_d, False);
        const bool free = lastError == 0;
        if (free) XUngrabKey(m_d, code, 0, DefaultRootWindow(m_d));
        XSync(m_d, False);
        XSetErrorHandler(old);
        return free;
    }

private:
    XvfbServer m_server;
    Display* m_d = nullptr;
};
