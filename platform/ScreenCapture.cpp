#include "platform/ScreenCapture.h"

#include "platform/Bitmap.h"
#include "platform/Messages.h"
#include "platform/Sync.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>
#include <xcb/xcb.h>

namespace {

std::atomic<ICaptureSource*> g_source{nullptr};
std::atomic<bool> g_useShm{true};

// Xlib's own handler ends the process on any error; ours notes the error for the thread whose
// request failed (a window gone between two calls, a key another program holds, shared memory
// refused by a remote server).
thread_local int t_lastError = 0;
int NoteXError(Display*, XErrorEvent* error)
{
    t_lastError = error->error_code;
    return 0;
}
void InstallErrorHandler()
{
    static std::once_flag once;
    std::call_once(once, [] { XSetErrorHandler(NoteXError); });
}

std::string DisplayName()
{
    const char* name = std::getenv("DISPLAY");
    return name ? name : "";
}

Display* OpenDisplay()
{
    const std::string name = DisplayName();
    if (name.empty()) return nullptr;
    InstallErrorHandler();
    return XOpenDisplay(name.c_str());
}

// One connection per thread: the recorder's capture thread grabs while the UI thread may pick.
struct Grabber {
    Display* d = nullptr;
    std::string name;
    Window root = 0;
    int width = 0, height = 0;
    bool shmChecked = false, shmOk = false;
    XShmSegmentInfo shm{};
    XImage* shmImage = nullptr;

    ~Grabber()
    {
        FreeShm();
        if (d) XCloseDisplay(d);
    }
    void FreeShm()
    {
        if (!shmImage) return;
        XShmDetach(d, &shm);
        XSync(d, False);
        XDestroyImage(shmImage);
        shmdt(shm.shmaddr);
        shmImage = nullptr;
    }
    // A shared image of exactly w x h (XShmGetImage reads the image's own size).
    XImage* ShmImage(int w, int h)
    {
        if (!g_useShm || !shmOk) return nullptr;
        if (shmImage && shmImage->width == w && shmImage->height == h) return shmImage;
        FreeShm();
        const int screen = DefaultScreen(d);
        XImage* image = XShmCreateImage(d, DefaultVisual(d, screen), DefaultDepth(d, screen), ZPixmap, nullptr, &shm, w, h);
        if (!image) return nullptr;
        shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * h, IPC_CREAT | 0600);
        if (shm.shmid < 0) {
            XDestroyImage(image);
            shmOk = false;
            return nullptr;
        }
        shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
        shm.readOnly = False;
        t_lastError = 0;
        const bool attached = XShmAttach(d, &shm);
        XSync(d, False);
        // Marked for removal now: it goes away with the last detach, even after a crash.
        shmctl(shm.shmid, IPC_RMID, nullptr);
        if (!attached || t_lastError) {
            shmdt(shm.shmaddr);
            image->data = nullptr;
            XDestroyImage(image);
            shmOk = false;
            return nullptr;
        }
        shmImage = image;
        return image;
    }
};

thread_local std::unique_ptr<Grabber> t_grabber;

// Windows the program just hid must be gone from the screen before it is read. A round trip on
// the toolkit's own connection sends its requests to hide them and waits until the server has
// carried them out. It runs none of the program's queued work, as the toolkit's own sync would:
// a command posted meanwhile (a key the user pressed) would run in the middle of the capture,
// and F11 there hid the windows a second time and lost which ones to bring back.
void FinishToolkitRequests()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || !IsUiThread()) return;
    if (auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>())
        if (xcb_connection_t* c = x11->connection()) std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

Grabber* ThisThreadGrabber()
{
    FinishToolkitRequests();
    const std::string name = DisplayName();
    if (t_grabber && t_grabber->name == name) return t_grabber.get();
    t_grabber.reset();
    Display* d = OpenDisplay();
    if (!d) return nullptr;
    auto g = std::make_unique<Grabber>();
    g->d = d;
    g->name = name;
    g->root = DefaultRootWindow(d);
    g->width = DisplayWidth(d, DefaultScreen(d));
    g->height = DisplayHeight(d, DefaultScreen(d));
    int major = 0, minor = 0;
    Bool pixmaps = False;
    g->shmOk = XShmQueryVersion(d, &major, &minor, &pixmaps);
    t_grabber = std::move(g);
    return t_grabber.get();
}

int MaskShift(unsigned long mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// The image's pixels into the bitmap's words, made opaque.
void CopyImage(const XImage* image, DWORD* out, int w, int h)
{
    if (image->bits_per_pixel == 32 && image->red_mask == 0xff0000 && image->green_mask == 0xff00 &&
        image->blue_mask == 0xff && image->byte_order == LSBFirst) {
        for (int y = 0; y < h; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(image->data + static_cast<size_t>(y) * image->bytes_per_line);
            DWORD* dst = out + static_cast<size_t>(y) * w;
            for (int x = 0; x < w; ++x) dst[x] = row[x] | 0xff000000u;
        }
        return;
    }
    // Other visuals: each channel scaled from its mask to eight bits.
    const unsigned long masks[3] = {image->red_mask, image->green_mask, image->blue_mask};
    int shifts[3], maxima[3];
    for (int c = 0; c < 3; ++c) {
        shifts[c] = MaskShift(masks[c]);
        maxima[c] = static_cast<int>(masks[c] >> shifts[c]);
        if (maxima[c] == 0) maxima[c] = 1;
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned long p = XGetPixel(const_cast<XImage*>(image), x, y);
            DWORD word = 0xff000000u;
            for (int c = 0; c < 3; ++c) {
                const unsigned long v = (p & masks[c]) >> shifts[c];
                word |= static_cast<DWORD>(v * 255 / maxima[c]) << (16 - 8 * c);
            }
            out[static_cast<size_t>(y) * w + x] = word;
        }
}

// The pointer's picture (premultiplied ARGB) over the picture of the area at (left, top).
void DrawCursor(Display* d, DWORD* out, int w, int h, int left, int top)
{
    XFixesCursorImage* cursor = XFixesGetCursorImage(d);
    if (!cursor) return;
    const int x0 = cursor->x - cursor->xhot - left, y0 = cursor->y - cursor->yhot - top;
    for (int cy = 0; cy < cursor->height; ++cy) {
        const int y = y0 + cy;
        if (y < 0 || y >= h) continue;
        for (int cx = 0; cx < cursor->width; ++cx) {
            const int x = x0 + cx;
            if (x < 0 || x >= w) continue;
            const auto src = static_cast<std::uint32_t>(cursor->pixels[static_cast<size_t>(cy) * cursor->width + cx]);
            const std::uint32_t a = src >> 24;
            if (!a) continue;
            DWORD& dst = out[static_cast<size_t>(y) * w + x];
            DWORD word = 0xff000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const std::uint32_t s = (src >> shift) & 0xff, t = (dst >> shift) & 0xff;
                word |= std::min<std::uint32_t>(255, s + t * (255 - a) / 255) << shift;
            }
            dst = word;
        }
    }
    XFree(cursor);
}

// A grab that makes no picture of `reuse` lets it go.
HBITMAP Release(HBITMAP reuse)
{
    if (reuse) DeleteObject(reuse);
    return nullptr;
}

// The pixels of `reuse` when it is a w x h picture that can be written in place; null otherwise.
DWORD* ReusableBits(HBITMAP reuse, int w, int h)
{
    CBitmap* bitmap = reuse ? CBitmap::FromHandle(reuse) : nullptr;
    BITMAP info{};
    if (!bitmap || !bitmap->GetBitmap(&info)) return nullptr;
    if (info.bmWidth != w || info.bmHeight != h || info.bmWidthBytes != w * 4) return nullptr;
    return static_cast<DWORD*>(info.bmBits);
}

// Takes `reuse` over: the picture is written into it when it has the area's size, else it is
// deleted and a new one made.
HBITMAP GrabRect(Grabber& g, RECT r, bool cursor, HBITMAP reuse)
{
    r.left = std::max<LONG>(r.left, 0);
    r.top = std::max<LONG>(r.top, 0);
    r.right = std::min<LONG>(r.right, g.width);
    r.bottom = std::min<LONG>(r.bottom, g.height);
    const int w = r.right - r.left, h = r.bottom - r.top;
    DWORD* bits = w > 0 && h > 0 ? ReusableBits(reuse, w, h) : nullptr;
    HBITMAP bitmap = bits ? reuse : Release(reuse);
    if (w <= 0 || h <= 0) return nullptr;
    XImage* image = g.ShmImage(w, h);
    bool owned = false;
    if (image) {
        t_lastError = 0;
        if (!XShmGetImage(g.d, g.root, image, r.left, r.top, AllPlanes) || t_lastError) image = nullptr;
    }
    if (!image) {
        image = XGetImage(g.d, g.root, r.left, r.top, w, h, AllPlanes, ZPixmap);
        owned = image != nullptr;
    }
    if (!image) return Release(bitmap);
    if (!bitmap) {
        BITMAPINFO info{};
        info.bmiHeader.biWidth = w;
        info.bmiHeader.biHeight = -h;
        void* fresh = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, 0, &fresh, nullptr, 0);
        bits = static_cast<DWORD*>(fresh);
    }
    if (bitmap && bits) {
        CopyImage(image, bits, w, h);
        if (cursor) DrawCursor(g.d, bits, w, h, r.left, r.top);
    }
    if (owned) XDestroyImage(image);
    return bitmap;
}

bool HasWmState(Display* d, Window w)
{
    static thread_local Atom wmState = 0;
    if (!wmState) wmState = XInternAtom(d, "WM_STATE", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    t_lastError = 0;
    const int status = XGetWindowProperty(d, w, wmState, 0, 0, False, AnyPropertyType, &type, &format, &count, &after, &data);
    if (data) XFree(data);
    return status == Success && !t_lastError && type != None;
}

// The client window inside a window manager's frame (the one carrying WM_STATE); the window
// itself when none does (no window manager).
Window ClientWindow(Display* d, Window top)
{
    if (HasWmState(d, top)) return top;
    std::vector<Window> level{top};
    for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
        std::vector<Window> next;
        for (Window w : level) {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned int n = 0;
            if (!XQueryTree(d, w, &root, &parent, &children, &n)) continue;
            for (unsigned int i = 0; i < n; ++i) {
                if (HasWmState(d, children[i])) {
                    const Window found = children[i];
                    XFree(children);
                    return found;
                }
                next.push_back(children[i]);
            }
            if (children) XFree(children);
        }
        level = std::move(next);
    }
    return top;
}

bool WindowRect(Display* d, Window w, RECT* rect)
{
    XWindowAttributes a{};
    t_lastError = 0;
    if (!XGetWindowAttributes(d, w, &a) || t_lastError) return false;
    int x = 0, y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child) || t_lastError) return false;
    *rect = RECT{x, y, x + a.width, y + a.height};
    return true;
}

// Holds the pointer (and the keyboard, for Esc) for a pick; released on every way out.
class PickGrab {
public:
    PickGrab(Display* d, Window root, unsigned int eventMask) : m_d(d)
    {
        m_cursor = XCreateFontCursor(d, XC_crosshair);
        // Named, so that a script driving the pick can tell when it holds the pointer.
        XFixesSetCursorName(d, m_cursor, "vexaloom-pick");
        // The keyboard first: the crosshair tells the user (or a script) that the pick is ready,
        // and an Esc pressed as soon as it shows must reach the pick, not the focused window,
        // or the pick would go on waiting for a click nobody means to make.
        m_keyboard = XGrabKeyboard(d, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
        m_pointer = XGrabPointer(d, root, False, eventMask, GrabModeAsync, GrabModeAsync, None, m_cursor, CurrentTime) == GrabSuccess;
    }
    ~PickGrab()
    {
        if (m_keyboard) XUngrabKeyboard(m_d, CurrentTime);
        if (m_pointer) XUngrabPointer(m_d, CurrentTime);
        XFreeCursor(m_d, m_cursor);
        XSync(m_d, False);
    }
    bool Held() const { return m_pointer; }

private:
    Display* m_d;
    Cursor m_cursor = 0;
    bool m_pointer = false, m_keyboard = false;
};

bool IsEscape(const XEvent& e)
{
    return e.type == KeyPress && XLookupKeysym(const_cast<XKeyEvent*>(&e.xkey), 0) == XK_Escape;
}

Window PickWindow(Grabber& g)
{
    Window picked = 0;
    {
        PickGrab grab(g.d, g.root, ButtonPressMask | ButtonReleaseMask);
        if (!grab.Held()) return 0;
        unsigned int pressed = 0;
        for (;;) {
            XEvent e;
            XNextEvent(g.d, &e);
            if (IsEscape(e)) return 0;
            if (e.type == ButtonPress && !pressed) {
                pressed = e.xbutton.button;
                picked = e.xbutton.subwindow ? e.xbutton.subwindow : g.root;
            } else if (e.type == ButtonRelease && e.xbutton.button == pressed) {
                // The release is waited for, so that it does not reach the picked window.
                if (pressed != Button1) return 0;
                break;
            }
        }
    }
    return picked == g.root ? picked : ClientWindow(g.d, picked);
}

// A rubber band of four thin override-redirect windows: no shape extension needed, and the
// screen beneath is untouched once they are gone.
class RubberBand {
public:
    RubberBand(Display* d, Window root) : m_d(d)
    {
        XSetWindowAttributes a{};
        a.override_redirect = True;
        a.background_pixel = WhitePixel(d, DefaultScreen(d));
        a.border_pixel = BlackPixel(d, DefaultScreen(d));
        for (Window& w : m_sides)
            w = XCreateWindow(d, root, 0, 0, 1, 1, 1, CopyFromParent, InputOutput, CopyFromParent,
                              CWOverrideRedirect | CWBackPixel | CWBorderPixel, &a);
    }
    ~RubberBand()
    {
        for (Window w : m_sides) XDestroyWindow(m_d, w);
        XSync(m_d, False);
    }
    void Show(const RECT& r)
    {
        const int w = std::max<int>(1, r.right - r.left), h = std::max<int>(1, r.bottom - r.top);
        XMoveResizeWindow(m_d, m_sides[0], r.left - 1, r.top - 1, w, 1);
        XMoveResizeWindow(m_d, m_sides[1], r.left - 1, r.bottom - 1, w, 1);
        XMoveResizeWindow(m_d, m_sides[2], r.left - 1, r.top - 1, 1, h);
        XMoveResizeWindow(m_d, m_sides[3], r.right - 1, r.top - 1, 1, h);
        for (Window s : m_sides) XMapRaised(m_d, s);
        XFlush(m_d);
    }

private:
    Display* m_d;
    Window m_sides[4] = {};
};

RECT Normalised(int x0, int y0, int x1, int y1)
{
    return RECT{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
}

bool PickRegion(Grabber& g, RECT* rect)
{
    PickGrab grab(g.d, g.root, ButtonPressMask | ButtonReleaseMask | PointerMotionMask);
    if (!grab.Held()) return false;
    RubberBand band(g.d, g.root);
    bool down = false;
    int x0 = 0, y0 = 0;
    for (;;) {
        XEvent e;
        XNextEvent(g.d, &e);
        if (IsEscape(e)) return false;
        if (e.type == ButtonPress && e.xbutton.button == Button1 && !down) {
            down = true;
            x0 = e.xbutton.x_root;
            y0 = e.xbutton.y_root;
        } else if (e.type == MotionNotify && down) {
            band.Show(Normalised(x0, y0, e.xmotion.x_root, e.xmotion.y_root));
        } else if (e.type == ButtonRelease && e.xbutton.button == Button1 && down) {
            *rect = Normalised(x0, y0, e.xbutton.x_root, e.xbutton.y_root);
            return true;
        }
    }
}

// A thread reading one X connection of its own until stopped.
class XWatcher {
public:
    explicit XWatcher(Display* d) : m_d(d) {}
    virtual ~XWatcher() { StopAndClose(); }
    void Run()
    {
        m_thread = std::thread([this] {
            pollfd fd{ConnectionNumber(m_d), POLLIN, 0};
            while (!m_stop) {
                while (XPending(m_d)) {
                    XEvent e;
                    XNextEvent(m_d, &e);
                    OnEvent(e);
                }
                if (poll(&fd, 1, 10) == 0) OnIdle();
            }
        });
    }
    void StopAndClose()
    {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_d) {
            BeforeClose();
            XCloseDisplay(m_d);
            m_d = nullptr;
        }
    }

protected:
    virtual void OnEvent(const XEvent&) {}
    virtual void OnIdle() {}
    virtual void BeforeClose() {}
    Display* m_d;

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class KeyHook : public XWatcher {
public:
    KeyHook(Display* d, HWND target) : XWatcher(d), m_target(target) {}
    ~KeyHook() override { StopAndClose(); }
    bool Grab()
    {
        m_key = XKeysymToKeycode(m_d, XK_F9);
        if (!m_key) return false;
        t_lastError = 0;
        for (unsigned int mods : kModifiers)
            XGrabKey(m_d, m_key, mods, DefaultRootWindow(m_d), True, GrabModeAsync, GrabModeAsync);
        XSync(m_d, False);
        if (t_lastError) {
            Ungrab();
            return false;
        }
        return true;
    }

protected:
    void OnEvent(const XEvent& e) override
    {
        if ((e.type != KeyPress && e.type != KeyRelease) || e.xkey.keycode != m_key) return;
        if (e.type == KeyRelease) m_down = false;
        if (e.type != KeyPress || m_down) return;  // held keys repeat: one message per press
        m_down = true;
        static const UINT recordStop = RegisterWindowMessage("Record_Stop");
        PostMessage(m_target, recordStop, 0, 0);
    }
    void BeforeClose() override { Ungrab(); }

private:
    void Ungrab()
    {
        for (unsigned int mods : kModifiers) XUngrabKey(m_d, m_key, mods, DefaultRootWindow(m_d));
        XSync(m_d, False);
    }
    static constexpr unsigned int kModifiers[4] = {0, Mod2Mask, LockMask, Mod2Mask | LockMask};
    HWND m_target;
    KeyCode m_key = 0;
    bool m_down = false;
};

class DamageHook : public XWatcher {
public:
    explicit DamageHook(Display* d) : XWatcher(d)
    {
        int error = 0;
        if (m_d && XDamageQueryExtension(m_d, &m_eventBase, &error)) {
            m_damage = XDamageCreate(m_d, DefaultRootWindow(m_d), XDamageReportNonEmpty);
            XFlush(m_d);
        }
    }
    ~DamageHook() override { StopAndClose(); }
    CEvent event;  // auto-reset

protected:
    void OnEvent(const XEvent& e) override
    {
        if (!m_damage || e.type != m_eventBase + XDamageNotify) return;
        XDamageSubtract(m_d, m_damage, None, None);
        event.SetEvent();
    }
    // No change reports from this server: every tick counts as a change.
    void OnIdle() override
    {
        if (!m_damage) event.SetEvent();
    }
    void BeforeClose() override
    {
        if (m_damage) XDamageDestroy(m_d, m_damage);
    }

private:
    int m_eventBase = 0;
    Damage m_damage = 0;
};

std::mutex g_hookLock;
std::unique_ptr<KeyHook> g_keyHook;
std::unique_ptr<DamageHook> g_damageHook;
// Without a display the change hook still ticks, so a recording never waits for ever.
class TickingHook {
public:
    TickingHook()
    {
        m_thread = std::thread([this] {
            while (!m_stop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                event.SetEvent();
            }
        });
    }
    ~TickingHook()
    {
        m_stop = true;
        m_thread.join();
    }
    CEvent event;

private:
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
std::unique_ptr<TickingHook> g_tickingHook;

}  // namespace

void SetCaptureSource(ICaptureSource* source)
{
    g_source = source;
}

void SetCaptureSharedMemory(bool use)
{
    g_useShm = use;
}

HBITMAP CreateCaptureBitmap(int width, int height, const DWORD* pixels)
{
    if (width <= 0 || height <= 0) return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, 0, &bits, nullptr, 0);
    if (!bitmap || !bits) return bitmap;
    auto* out = static_cast<DWORD*>(bits);
    const size_t n = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < n; ++i) out[i] = (pixels ? pixels[i] : 0) | 0xff000000u;
    return bitmap;
}

bool CaptureDisplayAvailable()
{
    // A capture source set in place of the screen is a screen too.
    return g_source.load() != nullptr || ThisThreadGrabber() != nullptr;
}

void CloseCaptureDisplay()
{
    t_grabber.reset();
}

HBITMAP CaptureDesktopBmp(BOOL cursor, int, HBITMAP reuse)
{
    if (ICaptureSource* s = g_source) {
        Release(reuse);
        return s->Desktop(cursor);
    }
    Grabber* g = ThisThreadGrabber();
    if (!g) return Release(reuse);
    return GrabRect(*g, RECT{0, 0, g->width, g->height}, cursor, reuse);
}

HBITMAP CreateBmp(const RECT& rect, BOOL cursor, HBITMAP reuse)
{
    if (ICaptureSource* s = g_source) {
        Release(reuse);
        return s->CreateBmp(rect, cursor);
    }
    Grabber* g = ThisThreadGrabber();
    if (!g) return Release(reuse);
    return GrabRect(*g, rect, cursor, reuse);
}

HBITMAP CreateBmp(CAPTUREWND window, BOOL cursor, HBITMAP reuse)
{
    if (ICaptureSource* s = g_source) {
        Release(reuse);
        return s->CreateBmp(window, cursor);
    }
    Grabber* g = ThisThreadGrabber();
    RECT r{};
    if (!g || !window || !WindowRect(g->d, window, &r)) return Release(reuse);
    return GrabRect(*g, r, cursor, reuse);
}

CAPTUREWND RecordWindow()
{
    Grabber* g = ThisThreadGrabber();
    return g ? PickWindow(*g) : 0;
}

BOOL PickRecordRegion(RECT* rect)
{
    if (rect) *rect = RECT{};
    Grabber* g = ThisThreadGrabber();
    RECT r{};
    if (!g || !PickRegion(*g, &r)) return FALSE;
    if (rect) *rect = r;
    return TRUE;
}

BOOL IsCaptureWindow(CAPTUREWND window)
{
    Grabber* g = ThisThreadGrabber();
    XWindowAttributes a{};
    if (!g || !window) return FALSE;
    t_lastError = 0;
    return XGetWindowAttributes(g->d, window, &a) && !t_lastError;
}

HBITMAP CaptureWindowBmp(int)
{
    Grabber* g = ThisThreadGrabber();
    if (!g) return nullptr;
    const Window picked = PickWindow(*g);
    return picked ? CreateBmp(picked, FALSE, nullptr) : nullptr;
}

HBITMAP CaptureRegionBmp(BOOL cursor, int)
{
    Grabber* g = ThisThreadGrabber();
    RECT r{};
    if (!g || !PickRegion(*g, &r)) return nullptr;
    return GrabRect(*g, r, cursor, nullptr);
}

BOOL SetRecordKeyboardHook(HWND window)
{
    ReleaseRecordKeyboardHook();
    Display* d = OpenDisplay();
    if (!d) return FALSE;
    auto hook = std::make_unique<KeyHook>(d, window);
    if (!hook->Grab()) return FALSE;
    hook->Run();
    std::lock_guard<std::mutex> lock(g_hookLock);
    g_keyHook = std::move(hook);
    return TRUE;
}

void ReleaseRecordKeyboardHook()
{
    std::unique_ptr<KeyHook> hook;
    {
        std::lock_guard<std::mutex> lock(g_hookLock);
        hook = std::move(g_keyHook);
    }
}

void SetDynHook()
{
    if (ICaptureSource* s = g_source) return s->SetDynHook();
    ReleaseDynHook();
    std::lock_guard<std::mutex> lock(g_hookLock);
    if (Display* d = OpenDisplay()) {
        g_damageHook = std::make_unique<DamageHook>(d);
        g_damageHook->Run();
    } else {
        g_tickingHook = std::make_unique<TickingHook>();
    }
}

CEvent* GetDynEvent()
{
    if (ICaptureSource* s = g_source) return s->GetDynEvent();
    std::lock_guard<std::mutex> lock(g_hookLock);
    if (g_damageHook) return &g_damageHook->event;
    if (g_tickingHook) return &g_tickingHook->event;
    return nullptr;
}

void ReleaseDynHook()
{
    if (ICaptureSource* s = g_source) return s->ReleaseDynHook();
    std::unique_ptr<DamageHook> damage;
    std::unique_ptr<TickingHook> ticking;
    std::lock_guard<std::mutex> lock(g_hookLock);
    damage = std::move(g_damageHook);
    ticking = std::move(g_tickingHook);
}
