#include "platform/PointerConfine.h"

#include "platform/QtBridge.h"

#include <QGuiApplication>
#include <QWidget>

#include <X11/Xlib.h>

namespace {
Display* g_grabDisplay = nullptr;

Display* XDisplay()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}
}  // namespace

BOOL ConfinePointerToWindow(HWND hwnd)
{
    ReleasePointerConfinement();
    QWidget* widget = AfxClientWidget(hwnd);
    Display* display = XDisplay();
    if (!widget || !display) return FALSE;
    // A child without a window of its own is not made native for this: its top-level window
    // holds the pointer instead, and the drag clamps to the child itself.
    QWidget* holder = widget->testAttribute(Qt::WA_NativeWindow) ? widget : widget->window();
    if (!holder || !holder->windowHandle()) return FALSE;
    const auto window = static_cast<Window>(holder->winId());
    const int result = XGrabPointer(display, window, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                    GrabModeAsync, GrabModeAsync, window, None, CurrentTime);
    XFlush(display);
    if (result != GrabSuccess) return FALSE;
    g_grabDisplay = display;
    return TRUE;
}

void ReleasePointerConfinement()
{
    if (!g_grabDisplay) return;
    XUngrabPointer(g_grabDisplay, CurrentTime);
    XFlush(g_grabDisplay);
    g_grabDisplay = nullptr;
}
