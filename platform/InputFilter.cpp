#include "platform/InputFilter.h"

#include "platform/KeyRouting.h"
#include "platform/MessageKeys.h"
#include "platform/QtBridge.h"
#include "platform/WndImpl.h"
#include "platform/WndWidget.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <cstdlib>

#include <xcb/xcb.h>

bool AfxRunInputHooks(const MSG& msg);

namespace {

// The window the keyboard types into is the active one, as on Windows. Qt can lose that: when a
// modal dialog goes while the window manager has already given the keyboard back to its owner,
// no focus event is left to tell Qt, which then counts no window as active and lets the owner's
// window shortcuts (the menu bar's Alt keys) go unanswered until the user clicks somewhere.
void ActivateKeyboardWindow(QObject* object)
{
    if (QApplication::activeWindow() || QApplication::activeModalWidget() || QApplication::activePopupWidget()) return;
    auto* window = qobject_cast<QWindow*>(object);
    if (!window || !window->isVisible()) return;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() == window && top->isEnabled()) {
            QT_WARNING_PUSH
            QT_WARNING_DISABLE_DEPRECATED
            QApplication::setActiveWindow(top);
            QT_WARNING_POP
            return;
        }
    }
}

// When a modal window goes, the keyboard goes back to the window that owned it, as on Windows.
// Qt hears of that only from the window manager's focus event; when the manager gave the
// keyboard back before the program had hidden the dialog (a busy machine, or a manager quicker
// than the program), that event went to a window still blocked by the dialog and is not sent
// again, and Qt counts no window as active: the first key after the dialog (Alt+F, Ctrl+Z) would
// find no shortcut. Once the dialog's hiding has been handled, and if no window has become
// active meanwhile, the modal window still open (an outer dialog) or else the owner is made the
// active window.
void ActivateOwnerAfterModal(QWidget* dialog)
{
    if (!dialog->isWindow() || dialog->windowModality() == Qt::NonModal || !dialog->parentWidget()) return;
    QPointer<QWidget> owner = dialog->parentWidget()->window();
    QTimer::singleShot(0, qApp, [owner] {
        if (QApplication::activeWindow() || QApplication::activePopupWidget()) return;
        QWidget* next = QApplication::activeModalWidget();
        if (!next) next = owner;
        if (!next || !next->isVisible()) return;
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        QApplication::setActiveWindow(next);
        QT_WARNING_POP
    });
}

// Alt+F4, which closes the window it is typed into as the system menu's Close does. A window
// manager that binds it (as its close) takes it before the program sees it; the program sees it
// without one, or when the manager's grab of it did not hold.
bool IsCloseKey(const QKeyEvent& k)
{
    return k.key() == Qt::Key_F4 && !k.isAutoRepeat() &&
           (k.modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier;
}

// The window decides, as on the window manager's close (WM_CLOSE for a window of ours); once the
// key's delivery is over, as the window may go.
void CloseWindowLater(QWidget* window)
{
    QPointer<QWidget> target = window;
    QTimer::singleShot(0, qApp, [target] {
        if (target && target->isVisible()) target->close();
    });
}

// The mouse message a mouse event of the toolkit stands for; 0 for a button Windows has none
// for. A double click is the second press.
UINT MouseMessageOf(QEvent::Type type, Qt::MouseButton button)
{
    if (type == QEvent::MouseMove) return WM_MOUSEMOVE;
    const bool up = type == QEvent::MouseButtonRelease;
    switch (button) {
    case Qt::LeftButton: return up ? WM_LBUTTONUP : WM_LBUTTONDOWN;
    case Qt::RightButton: return up ? WM_RBUTTONUP : WM_RBUTTONDOWN;
    case Qt::MiddleButton: return up ? WM_MBUTTONUP : WM_MBUTTONDOWN;
    default: return 0;
    }
}

class InputFilter : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto* k = static_cast<QKeyEvent*>(e);
            const bool down = e->type() == QEvent::KeyPress;
            if (down) ActivateKeyboardWindow(object);
            NoteHeldModifiers(HeldModifiersOf(k->modifiers(), k->key(), down));
            const int vk = VirtualKeyFromQt(k->key(), k->nativeVirtualKey());
            if (!vk) break;
            // Only the receiving widget's first delivery counts (Qt offers the event to parents too).
            if (object != QApplication::focusWidget() && object != QApplication::focusObject() && object->isWidgetType()) {
                if (!static_cast<QWidget*>(object)->isWindow()) break;
            }
            if (!k->isAutoRepeat() || down) {
                const bool wasDown = RecordKeyTransition(vk, down);
                MSG msg;
                msg.message = (k->modifiers() & Qt::AltModifier) ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP)
                                                                  : (down ? WM_KEYDOWN : WM_KEYUP);
                msg.wParam = static_cast<WPARAM>(vk);
                msg.lParam = 1 | (wasDown ? (1L << 30) : 0) | (down ? 0 : (1L << 31));
                if (k->isAutoRepeat()) msg.lParam |= (1L << 30);
                if (object->isWidgetType())
                    if (CWnd* wnd = AfxWndOfWidget(static_cast<QWidget*>(object))) msg.hwnd = wnd->m_hWnd;
                if (AfxRunInputHooks(msg)) return true;
                // The main window's accelerators come before the control sees the key.
                if (down && AfxRouteApplicationKey(object, k)) return true;
                if (down && IsCloseKey(*k) && object->isWidgetType() && !QApplication::activePopupWidget()) {
                    CloseWindowLater(static_cast<QWidget*>(object)->window());
                    return true;
                }
            }
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel: {
            NoteHeldModifiers(HeldModifiersOf(static_cast<QInputEvent*>(e)->modifiers(), 0, false));
            if (!object->isWidgetType()) break;
            auto* widget = static_cast<QWidget*>(object);
            MSG msg;
            QPoint global;
            if (e->type() == QEvent::Wheel) {
                auto* w = static_cast<QWheelEvent*>(e);
                global = w->globalPosition().toPoint();
                msg.message = WM_MOUSEWHEEL;
                msg.wParam = MAKEWPARAM(0, w->angleDelta().y());
            } else {
                auto* m = static_cast<QMouseEvent*>(e);
                global = m->globalPosition().toPoint();
                msg.message = MouseMessageOf(e->type(), m->button());
                if (!msg.message) break;
            }
            // Qt offers a copy of the event to the parents of a widget that ignores it: the
            // hooks run once, for the first widget. A copy has the type, place and time of the
            // original and goes to an ancestor of the widget that had it; a new event may well
            // lie at the same address as the last one, so the address tells nothing.
            const auto* input = static_cast<QInputEvent*>(e);
            if (m_lastWidget && m_lastType == e->type() && m_lastGlobal == global &&
                m_lastTime == input->timestamp() && widget->isAncestorOf(m_lastWidget))
                break;
            m_lastWidget = widget;
            m_lastType = e->type();
            m_lastGlobal = global;
            m_lastTime = input->timestamp();
            msg.pt = FromQ(global);
            if (CWnd* wnd = AfxWndOfWidget(widget)) msg.hwnd = wnd->m_hWnd;
            // The hooks are told the window the message goes to: the wheel goes to the focus
            // window (CWndWidget::wheelEvent), which need not be the one under the pointer.
            if (e->type() == QEvent::Wheel && msg.hwnd)
                if (HWND focus = ::GetFocus()) msg.hwnd = focus;
            if (AfxRunInputHooks(msg)) return true;
            break;
        }
        case QEvent::Move:
            // A window manager's frame shows as a move of the window it framed.
            if (object->isWidgetType()) AfxApplyPendingFrameOf(static_cast<QWidget*>(object));
            break;
        case QEvent::Resize: {
            // Bars that are Qt's own widgets (status bar, tool bar) get no resize handler of
            // ours; their windows learn their size here.
            if (!object->isWidgetType()) break;
            auto* widget = static_cast<QWidget*>(object);
            AfxApplyPendingFrameOf(widget);
            if (CWnd* wnd = AfxWndOfWidget(widget); wnd && wnd->Impl() && wnd->Impl()->client == widget)
                AfxCheckSize(wnd);
            break;
        }
        case QEvent::Hide:
            if (object->isWidgetType()) {
                ActivateOwnerAfterModal(static_cast<QWidget*>(object));
                AfxFocusMainViewIfLost(static_cast<QWidget*>(object));
            }
            break;
        case QEvent::ApplicationActivate:
        case QEvent::ApplicationDeactivate:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::WindowBlocked:
        case QEvent::WindowUnblocked:
            // The keyboard went elsewhere and came back, or a modal dialog took it or gave it
            // back: a key that went up meanwhile was delivered to another window, or to none.
            ResetRecordedKeys();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QPointer<QWidget> m_lastWidget;
    QEvent::Type m_lastType = QEvent::None;
    QPoint m_lastGlobal;
    quint64 m_lastTime = 0;
};

// A key press as the X server sends it, before Qt matches it against the shortcuts: a window
// shortcut (the menu bar's Alt+F) matches only in the active window, and ActivateKeyboardWindow
// in the key's own delivery comes too late for it. When Qt counts no window as active, the
// window of ours the key was typed into becomes the active one first. Qt loses the active window
// when the window manager's focus event reached a window a dialog still blocked; a focus event
// that arrives later (the dialog's own, as it goes) may clear it again after the dialog's owner
// was made active, so every key press checks.
class KeyboardWindowFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t" || !message) return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // Kept from Qt (see IsActivationRequest).
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE)
            return IsActivationRequest(*static_cast<const xcb_client_message_event_t*>(message));
        if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
        const xcb_window_t target = static_cast<const xcb_key_press_event_t*>(message)->event;
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->handle() && window->winId() == target) {
                ActivateKeyboardWindow(window);
                break;
            }
        }
        return false;
    }

private:
    // Under a window manager Qt asks for a window's activation with a message to the root window
    // (the manager gives the keyboard), and takes that same message, which it hears as one of the
    // root window's listeners, for the window having the keyboard at once. The manager may not
    // give it (a progress window shown beside the main one, the splash under a click): Qt then
    // counts a window active that never had the keyboard, and when that window goes it waits a
    // tenth of a second for the focus event the server would send to the next one, which never
    // comes, as the keyboard never left it; then it counts no window active and closes the menu
    // the user opened meanwhile (Alt+F pressed just after the progress window went opened the
    // File menu and shut it again). Qt learns which window has the keyboard from the server's
    // focus events alone, as without a window manager.
    static bool IsActivationRequest(const xcb_client_message_event_t& message)
    {
        if (message.format != 32 || message.type != ActiveWindowAtom()) return false;
        for (QWindow* window : QGuiApplication::allWindows())
            if (window->handle() && window->winId() == message.window) return true;
        return false;
    }

    static xcb_atom_t ActiveWindowAtom()
    {
        static const xcb_atom_t atom = [] {
            auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
            xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
            if (!connection) return xcb_atom_t(XCB_ATOM_NONE);
            static constexpr char kName[] = "_NET_ACTIVE_WINDOW";
            xcb_intern_atom_reply_t* reply =
                xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr);
            const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
            std::free(reply);
            return found;
        }();
        return atom;
    }
};

} // namespace

void AfxInstallInputFilter()
{
    auto* filter = new InputFilter;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
    // A control destroyed with the keyboard leaves it nowhere: it goes to the main view.
    QObject::connect(qApp, &QApplication::focusChanged, filter, [](QWidget*, QWidget* now) {
        if (!now) AfxFocusMainViewIfLost(nullptr);
    });
    // Lives as long as the application: Qt keeps no ownership of native filters.
    static KeyboardWindowFilter keyboardWindow;
    qApp->installNativeEventFilter(&keyboardWindow);
}
