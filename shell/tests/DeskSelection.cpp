#include "shell/tests/DeskSelection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <thread>

std::string ReadDeskSelection(const std::string& display, const std::string& selection, int timeoutMs)
{
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return {};
    const Atom which = XInternAtom(d, selection.c_str(), False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    const Atom into = XInternAtom(d, "VEXALOOM_TEST_SELECTION", False);
    std::string text;
    if (XGetSelectionOwner(d, which) != None) {
        // The owner writes the text into a property of a window of ours and says so with
        // SelectionNotify; an unmapped window is enough for that.
        const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
        XConvertSelection(d, which, utf8, into, w, CurrentTime);
        XFlush(d);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        bool answered = false, converted = false;
        while (!answered && std::chrono::steady_clock::now() < end) {
            XEvent e;
            if (XCheckTypedWindowEvent(d, w, SelectionNotify, &e)) {
                answered = true;
                converted = e.xselection.property != None;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // Texts of a field or a message box are far below the 4 MB asked for at most here.
        if (converted && XGetWindowProperty(d, w, into, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
            data && format == 8)
            text.assign(reinterpret_cast<const char*>(data), count);
        if (data) XFree(data);
        XDestroyWindow(d, w);
    }
    XCloseDisplay(d);
    return text;
}
