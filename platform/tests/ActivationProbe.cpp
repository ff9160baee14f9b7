// A window of the layer on a real X server asked to be made active the way the toolkit asks a
// window manager (a message to the root window), with no manager there to give it the keyboard,
// then closed. Prints which window the toolkit counted as active after the request and after
// the close, and whether the application stayed active:
//
//     platform_activation_probe
//
//     after-request <title of the active window, or "none">
//     after-close <title, or "none"> <active|inactive>

#include "platform/QtBridge.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstring>
#include <string>

#include <xcb/xcb.h>

namespace {

// Runs the event loop for `ms`, or until `done` holds.
template <typename Done>
bool RunFor(int ms, Done done)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        if (done()) return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return done();
}

std::string ActiveTitle()
{
    QWidget* active = QApplication::activeWindow();
    return active ? active->windowTitle().toStdString() : "none";
}

// What the toolkit sends when a window manager that supports activation requests runs.
void RequestActivation(xcb_connection_t* connection, xcb_window_t window)
{
    static constexpr char kName[] = "_NET_ACTIVE_WINDOW";
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr);
    if (!reply) return;
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = reply->atom;
    event.data.data32[0] = 1;  // from an application
    event.data.data32[1] = XCB_CURRENT_TIME;
    std::free(reply);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
}

} // namespace

int main()
{
    EnsureQtApplication();
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) {
        std::puts("no X connection");
        return 2;
    }
    QMainWindow main;
    main.setWindowTitle("main");
    main.menuBar()->addMenu("&File")->addAction("E&xit");
    main.setGeometry(100, 100, 400, 300);
    main.show();
    // No window manager: the toolkit gives the keyboard itself.
    main.activateWindow();
    if (!RunFor(20000, [&] { return QApplication::activeWindow() == &main; })) {
        std::puts("the main window never became active");
        return 2;
    }

    auto* other = new QWidget;
    other->setWindowTitle("other");
    other->setGeometry(600, 100, 200, 100);
    other->show();
    if (!RunFor(20000, [&] { return other->windowHandle() && other->windowHandle()->isExposed(); })) {
        std::puts("the other window never showed");
        return 2;
    }
    RequestActivation(x11->connection(), static_cast<xcb_window_t>(other->winId()));
    RunFor(500, [&] { return QApplication::activeWindow() == other; });
    std::printf("after-request %s\n", ActiveTitle().c_str());

    delete other;
    // Well past the tenth of a second the toolkit waits for a focus event after a window with the
    // keyboard goes.
    RunFor(500, [] { return false; });
    std::printf("after-close %s %s\n", ActiveTitle().c_str(),
                QGuiApplication::applicationState() == Qt::ApplicationActive ? "active" : "inactive");
    std::fflush(stdout);
    return 0;
}
