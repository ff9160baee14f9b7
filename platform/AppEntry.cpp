/*
 * Brings up Qt in two ways, either with a main window and a blocking event loop or with only an
 * application object for a caller that runs its own loop, and probes the environment for a usable
 * display.
 */
#include "platform/AppEntry.h"

#include <QApplication>
#include <QMainWindow>

#include "platform/QtBridge.h"

#include <cstdlib>
#include <string>

// Xlib last: its macros clash with Qt's headers.
#include <X11/Xlib.h>

int RunPlatformApplication(int argc, char** argv, const char* title)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(title));
    QMainWindow window;
    window.setWindowTitle(QString::fromUtf8(title));
    window.resize(1024, 768);
    window.show();
    return app.exec();
}

void StartWindowLayer(const char* programName)
{
    // QApplication keeps referring to argc and argv, so these and the name's storage are static
    // and outlive the call; only the first call's programName counts.
    static std::string name = programName ? programName : "vexaloom";
    static int argc = 1;
    static char* argv[] = {name.data(), nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
    EnsureQtApplication();
}

bool CanShowWindows()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const std::string chosen = platform ? platform : "";
    if (chosen.rfind("offscreen", 0) == 0 || chosen.rfind("minimal", 0) == 0) return false;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (chosen.rfind("wayland", 0) == 0) return wayland && *wayland;
    const char* x11 = std::getenv("DISPLAY");
    if (x11 && *x11) {
        // DISPLAY being set proves little, so a connection is tried; a dead display gives false
        // even when WAYLAND_DISPLAY is set.
        if (Display* display = XOpenDisplay(x11)) {
            XCloseDisplay(display);
            return true;
        }
        return false;
    }
    // Qt picks Wayland on its own only where no X display is named.
    return chosen.empty() && wayland && *wayland;
}
