#pragma once

// A private X server for the tests that run a package: Xvfb with a black root, looked at through
// Xlib (windows by title, their geometry, screen pixels, synthetic clicks and keys), and the
// helpers around a running player (waiting, its temporary sound files, its error output).
// Include it after every other header: Xlib's macros (None, Status, Bool) clash with many.

#include "platform/tests/ChildProcess.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

// Xlib last: its macros (None, Status, Bool) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace playertest {

using namespace child_process;

// The player's temporary sound files ("VL...") in a folder.
inline int SoundFilesIn(const std::string& folder)
{
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("VL", 0) == 0) ++n;
    }
    return n;
}

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class CXServer {
public:
    bool Start()
    {
        const std::string xvfb = FindProgram("Xvfb");
        if (xvfb.empty()) return false;
        for (m_number = 140 + static_cast<int>(::getpid() % 50); m_number < 260; ++m_number)
            if (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(m_number)) &&
                !std::filesystem::exists("/tmp/.X" + std::to_string(m_number) + "-lock"))
                break;
        m_name = ":" + std::to_string(m_number);
        // A black root, so that what is not the window reads as the root.
        m_pid = Spawn({xvfb, m_name, "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-br"}, {});
        for (int i = 0; i < 250; ++i) {
            if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(m_number))) {
                m_display = XOpenDisplay(m_name.c_str());
                // Windows come and go under us; a request on a gone one is no failure here.
                XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
                if (m_display) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    ~CXServer()
    {
        if (m_display) XCloseDisplay(m_display);
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& Name() const { return m_name; }
    Display* Dpy() const { return m_display; }

    // The mapped top-level window with the title, or 0.
    Window FindWindow(const std::string& title)
    {
        Window root = DefaultRootWindow(m_display), parent = 0, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (!XQueryTree(m_display, root, &root, &parent, &children, &count)) return 0;
        for (unsigned i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            XWindowAttributes a;
            if (XFetchName(m_display, children[i], &name) && name) {
                if (title == name && XGetWindowAttributes(m_display, children[i], &a) && a.map_state == IsViewable)
                    found = children[i];
                XFree(name);
            }
        }
        if (children) XFree(children);
        return found;
    }
    bool Geometry(Window w, int& x, int& y, int& width, int& height)
    {
        XWindowAttributes a;
        if (!w || !XGetWindowAttributes(m_display, w, &a)) return false;
        Window child;
        XTranslateCoordinates(m_display, w, DefaultRootWindow(m_display), 0, 0, &x, &y, &child);
        width = a.width;
        height = a.height;
        return true;
    }
    // The screen's pixel at a point, 0xRRGGBB.
    unsigned long Pixel(int x, int y)
    {
        XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0xFFFFFFFF;
        const unsigned long p = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return p;
    }
    void SaveScreen(const std::string& path)
    {
        const std::string import = FindProgram("import");
        if (import.empty()) return;
        const pid_t pid = Spawn({import, "-display", m_name, "-window", "root", path}, {});
        if (pid > 0) WaitFor(pid, 20000);
    }
    void Click(Window w, int x, int y)
    {
        for (int type : {ButtonPress, ButtonRelease}) {
            XEvent e{};
            e.xbutton.type = type;
            e.xbutton.window = w;
            e.xbutton.root = DefaultRootWindow(m_display);
            e.xbutton.x = x;
            e.xbutton.y = y;
            e.xbutton.button = Button1;
            e.xbutton.same_screen = True;
            e.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
            XSendEvent(m_display, w, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
        }
        XFlush(m_display);
    }
    void Key(Window w, KeySym sym)
    {
        for (int type : {KeyPress, KeyRelease}) {
            XEvent e{};
            e.xkey.type = type;
            e.xkey.window = w;
            e.xkey.root = DefaultRootWindow(m_display);
            e.xkey.keycode = XKeysymToKeycode(m_display, sym);
            e.xkey.same_screen = True;
            XSendEvent(m_display, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
        }
        XFlush(m_display);
    }

private:
    int m_number = 0;
    std::string m_name;
    pid_t m_pid = -1;
    Display* m_display = nullptr;
};

inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs; waited += 10) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

}  // namespace playertest
