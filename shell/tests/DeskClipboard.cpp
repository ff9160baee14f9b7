/*
 * Plays the pasting side of an X selection transfer, on a connection opened and closed within one
 * call: the owner is asked to write its text into a property of an unmapped window made here, and
 * a SelectionNotify event tells when that is done.
 */
#include "shell/tests/DeskClipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <thread>

std::string ReadDeskClipboard(const std::string& display, int timeoutMs)
{
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return {};
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False), utf8 = XInternAtom(d, "UTF8_STRING", False),
               property = XInternAtom(d, "VEXALOOM_TEST_PASTE", False);
    std::string text;
    if (XGetSelectionOwner(d, clipboard) != None) {
        // A window of our own receives the owner's answer.
        const Window requestor = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
        XConvertSelection(d, clipboard, utf8, property, requestor, CurrentTime);
        XFlush(d);
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        bool answered = false, given = false;
        while (!answered && std::chrono::steady_clock::now() < end) {
            // XNextEvent blocks while no event is queued, so it is called only when one is
            // pending; otherwise an owner that never answers would hold the loop past its
            // deadline.
            if (!XPending(d)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            XEvent event;
            XNextEvent(d, &event);
            if (event.type != SelectionNotify || event.xselection.requestor != requestor) continue;
            answered = true;
            // A property of None is the owner's refusal to convert, and the text then stays empty.
            given = event.xselection.property != None;
        }
        if (given) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            // Message texts are short: one read of up to 64 KiB takes the whole of one.
            if (XGetWindowProperty(d, requestor, property, 0, 16384, True, AnyPropertyType, &type, &format, &count, &after,
                                   &data) == Success &&
                data && format == 8)
                text.assign(reinterpret_cast<const char*>(data), count);
            // Xlib may hand back data even when its format is not 8, so it is freed whether or not
            // the text was taken.
            if (data) XFree(data);
        }
        XDestroyWindow(d, requestor);
    }
    XCloseDisplay(d);
    return text;
}
