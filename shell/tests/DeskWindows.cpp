/*
 * Answers questions about the windows of an X display over one connection that is kept between
 * calls. Each public method first gets that connection from Impl::Open and gives an empty answer
 * when there is none, then swallows X errors for the rest of its scope. Window ids cross the
 * interface as decimal strings, so an id handed out by Viewable can be passed back to the other
 * methods, even after its window has gone.
 */
#include "shell/tests/DeskWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>

namespace {

// Windows come and go while they are read (a menu closing, a dialog ending): a request about a
// window that has gone fails, and Xlib's own handler would end the test for it. While a desk is
// read, such errors only make the answer empty.
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

// Xlib has one error handler for the whole process, so the earlier one is put back when the scope
// ends.
class IgnoredErrors {
public:
    explicit IgnoredErrors(Display* d) : m_d(d), m_previous(XSetErrorHandler(IgnoreError)) {}
    ~IgnoredErrors()
    {
        // Errors arrive asynchronously. The round trip brings in those of requests already sent
        // while IgnoreError is still installed; without it a late one would reach the previous
        // handler.
        XSync(m_d, False);
        XSetErrorHandler(m_previous);
    }
    IgnoredErrors(const IgnoredErrors&) = delete;
    IgnoredErrors& operator=(const IgnoredErrors&) = delete;

private:
    Display* m_d;
    int (*m_previous)(Display*, XErrorEvent*);
};

// Reads decimal digits; text without any gives 0, which is no window's id.
Window ParseWindow(const std::string& window)
{
    return static_cast<Window>(std::strtoul(window.c_str(), nullptr, 10));
}

}  // namespace

struct DeskWindows::Impl {
    Display* d = nullptr;
    std::string name;
    Atom netWmName = None, netWmPid = None;

    // Atoms belong to one X server, so they are looked up again with each new connection. After a
    // failed open `d` stays null and the next call tries again.
    Display* Open(const std::string& display)
    {
        if (d && name != display) {
            XCloseDisplay(d);
            d = nullptr;
        }
        if (!d) {
            d = XOpenDisplay(display.c_str());
            if (!d) return nullptr;
            name = display;
            netWmName = XInternAtom(d, "_NET_WM_NAME", False);
            netWmPid = XInternAtom(d, "_NET_WM_PID", False);
        }
        return d;
    }

    long PidOf(Window w)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        long pid = 0;
        // Xlib hands back format 32 items as C longs, even where a long has 64 bits, hence the
        // cast. A missing property or one of another type leaves the pid 0.
        if (XGetWindowProperty(d, w, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
            data && format == 32 && count == 1)
            pid = *reinterpret_cast<long*>(data);
        if (data) XFree(data);
        return pid;
    }

    bool Shown(Window w)
    {
        XWindowAttributes a{};
        return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
    }

    // Each level's matches first, then the levels below each child: as xdotool walks the tree.
    void Walk(Window parent, long pid, std::vector<std::string>& out)
    {
        Window root = None, up = None, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(d, parent, &root, &up, &children, &count)) return;
        // With A and B under the root, A1 in A, A2 in A1 and B1 in B, the order is A, B, A1, A2,
        // B1. The pid is compared window by window, so a frame of another process still has its
        // children searched.
        for (unsigned int i = 0; i < count; ++i)
            if (Shown(children[i]) && (pid <= 0 || PidOf(children[i]) == pid)) out.push_back(std::to_string(children[i]));
        for (unsigned int i = 0; i < count; ++i) Walk(children[i], pid, out);
        if (children) XFree(children);
    }
};

DeskWindows::DeskWindows() : m_impl(std::make_unique<Impl>()) {}

DeskWindows::~DeskWindows()
{
    if (m_impl->d) XCloseDisplay(m_impl->d);
}

std::vector<std::string> DeskWindows::Viewable(const std::string& display, long pid)
{
    std::vector<std::string> out;
    Display* d = m_impl->Open(display);
    if (!d) return out;
    IgnoredErrors quiet(d);
    for (int screen = 0; screen < ScreenCount(d); ++screen) m_impl->Walk(RootWindow(d, screen), pid, out);
    return out;
}

std::string DeskWindows::Name(const std::string& display, const std::string& window)
{
    Display* d = m_impl->Open(display);
    if (!d) return {};
    IgnoredErrors quiet(d);
    const Window w = ParseWindow(window);
    std::string name;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length counts 32-bit units: 4096 of them allow a title of 16384 bytes.
    if (XGetWindowProperty(d, w, m_impl->netWmName, 0, 4096, False, AnyPropertyType, &type, &format, &count, &after, &data) ==
            Success &&
        data && format == 8 && count > 0)
        name.assign(reinterpret_cast<const char*>(data), count);
    if (data) XFree(data);
    if (!name.empty()) return name;
    XTextProperty text{};
    if (XGetWMName(d, w, &text) && text.value && text.nitems > 0) {
        char** list = nullptr;
        int items = 0;
        // A positive result counts characters that could not be converted; the text is still
        // usable, so just the negative error codes are refused.
        if (Xutf8TextPropertyToTextList(d, &text, &list, &items) >= Success && list) {
            if (items > 0 && list[0]) name = list[0];
            XFreeStringList(list);
        }
    }
    if (text.value) XFree(text.value);
    return name;
}

bool DeskWindows::IsPopup(const std::string& display, const std::string& window)
{
    Display* d = m_impl->Open(display);
    if (!d) return false;
    IgnoredErrors quiet(d);
    XWindowAttributes a{};
    return XGetWindowAttributes(d, ParseWindow(window), &a) && a.override_redirect;
}

long DeskWindows::Pid(const std::string& display, const std::string& window)
{
    Display* d = m_impl->Open(display);
    if (!d) return 0;
    IgnoredErrors quiet(d);
    return m_impl->PidOf(ParseWindow(window));
}

DeskWindows::Box DeskWindows::Geometry(const std::string& display, const std::string& window, bool asXdotool)
{
    Box box;
    Display* d = m_impl->Open(display);
    if (!d) return box;
    IgnoredErrors quiet(d);
    const Window w = ParseWindow(window);
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, w, &a)) return box;
    Window root = None, parent = None, *children = nullptr, child = None;
    unsigned int count = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &count)) return box;
    if (children) XFree(children);
    int x = a.x, y = a.y;
    // a.x and a.y are relative to the parent. For a borderless window at (4, 24) in a frame at
    // (100, 50), the plain place is (104, 74); asXdotool translates the point (4, 24) from inside
    // the window and gets (108, 98). The negative border width moves from the window's origin,
    // which lies inside its border, to the outer corner.
    if (!asXdotool || parent != a.root) {
        const int fromX = asXdotool ? a.x : -a.border_width, fromY = asXdotool ? a.y : -a.border_width;
        if (!XTranslateCoordinates(d, w, a.root, fromX, fromY, &x, &y, &child)) return box;
    }
    return Box{x, y, a.width, a.height};
}
