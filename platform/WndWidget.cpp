#include "platform/WndWidget.h"

#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/PaintNesting.h"
#include "platform/QtBridge.h"
#include "platform/Tablet.h"
#include "platform/WndImpl.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QTabletEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>
#include <QWheelEvent>

#include <string>
#include <vector>

struct HDROP__ {
    std::vector<std::string> files;
    POINT point{};
};

bool AfxRunInputHooks(const MSG& msg);

namespace {

WPARAM MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    WPARAM w = 0;
    if (buttons & Qt::LeftButton) w |= MK_LBUTTON;
    if (buttons & Qt::RightButton) w |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) w |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier) w |= MK_SHIFT;
    if (mods & Qt::ControlModifier) w |= MK_CONTROL;
    return w;
}

// Posts the event's mouse message for the window, redirected to the window that holds the
// capture, with the time the event was made.
void PostMouse(CWnd* wnd, UINT message, const QMouseEvent* e, QWidget* from)
{
    if (!wnd || !wnd->m_hWnd) return;
    const WPARAM flags = MouseFlags(e->buttons(), e->modifiers());
    const QPoint local = e->position().toPoint();
    const DWORD time = InputEventTick(e->timestamp());
    const HWND capture = GetCapture();
    // Outside the widget, the event came only because a pointer grab (ours, or the one a held
    // button makes) sent it here.
    const bool grabbed = !from->rect().contains(local);
    if (!capture && !grabbed) {
        PostInputMessage(wnd->m_hWnd, message, flags, MAKELPARAM(local.x(), local.y()), time);
        return;
    }
    const QPoint global = from->mapToGlobal(local);
    HWND target = wnd->m_hWnd;
    QPoint point = local;
    if (capture && capture != target) {
        if (QWidget* cw = AfxClientWidget(capture)) {
            point = cw->mapFromGlobal(global);
            target = capture;
        }
    }
    PostCapturedMouseMessage(target, message, flags, MAKELPARAM(point.x(), point.y()), POINT{global.x(), global.y()}, time);
}

// A mouse message that a grab routed, read when its window no longer holds the capture: the
// toolkit delivers it again to the widget under the pointer (a button gets its click, a window
// its message).
void RedeliverMouse(UINT message, WPARAM flags, POINT screen)
{
    const QPoint global(screen.x, screen.y);
    QWidget* under = QApplication::widgetAt(global);
    if (!under) return;
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    switch (message) {
    case WM_LBUTTONDOWN: type = QEvent::MouseButtonPress; button = Qt::LeftButton; break;
    case WM_LBUTTONUP: type = QEvent::MouseButtonRelease; button = Qt::LeftButton; break;
    case WM_LBUTTONDBLCLK: type = QEvent::MouseButtonDblClick; button = Qt::LeftButton; break;
    case WM_RBUTTONDOWN: type = QEvent::MouseButtonPress; button = Qt::RightButton; break;
    case WM_RBUTTONUP: type = QEvent::MouseButtonRelease; button = Qt::RightButton; break;
    case WM_RBUTTONDBLCLK: type = QEvent::MouseButtonDblClick; button = Qt::RightButton; break;
    case WM_MBUTTONDOWN: type = QEvent::MouseButtonPress; button = Qt::MiddleButton; break;
    case WM_MBUTTONUP: type = QEvent::MouseButtonRelease; button = Qt::MiddleButton; break;
    case WM_MBUTTONDBLCLK: type = QEvent::MouseButtonDblClick; button = Qt::MiddleButton; break;
    case WM_MOUSEMOVE: break;
    default: return;
    }
    Qt::MouseButtons buttons;
    if (flags & MK_LBUTTON) buttons |= Qt::LeftButton;
    if (flags & MK_RBUTTON) buttons |= Qt::RightButton;
    if (flags & MK_MBUTTON) buttons |= Qt::MiddleButton;
    Qt::KeyboardModifiers modifiers;
    if (flags & MK_SHIFT) modifiers |= Qt::ShiftModifier;
    if (flags & MK_CONTROL) modifiers |= Qt::ControlModifier;
    QMouseEvent event(type, QPointF(under->mapFromGlobal(global)), QPointF(global), button, buttons, modifiers);
    QCoreApplication::sendEvent(under, &event);
}

int ButtonBase(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return WM_LBUTTONDOWN;
    case Qt::RightButton: return WM_RBUTTONDOWN;
    case Qt::MiddleButton: return WM_MBUTTONDOWN;
    default: return 0;
    }
}

int ButtonKey(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return VK_LBUTTON;
    case Qt::RightButton: return VK_RBUTTON;
    case Qt::MiddleButton: return VK_MBUTTON;
    default: return 0;
    }
}

} // namespace

int VirtualKeyFromQt(int key, unsigned native)
{
    // X11 keysyms of the left and right modifier keys.
    switch (native) {
    case 0xffe1: return VK_LSHIFT;
    case 0xffe2: return VK_RSHIFT;
    case 0xffe3: return VK_LCONTROL;
    case 0xffe4: return VK_RCONTROL;
    case 0xffe9: return VK_LMENU;
    case 0xffea: case 0xfe03: return VK_RMENU;
    default: break;
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_AltGr: return VK_RMENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab: case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Return: case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_Plus: return VK_OEM_PLUS;
    case Qt::Key_Minus: return VK_OEM_MINUS;
    case Qt::Key_Comma: return VK_OEM_COMMA;
    case Qt::Key_Period: return VK_OEM_PERIOD;
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Slash: return VK_OEM_2;
    default: return 0;
    }
}

CWndWidget::CWndWidget(CWnd* wnd, QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags), m_wnd(wnd)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool CWndWidget::event(QEvent* e)
{
    // A window draws itself greyed or not from IsWindowEnabled, which is its effective state: its
    // own, and that of every window around it (a modal dialog disables its owner, the frame, and
    // with it every page and control inside). When that state changes, from here or from a window
    // around it, what it drew in the old state is drawn again: the surface kept from the last
    // paint would otherwise show an enabled control greyed, or a greyed one enabled.
    if (e->type() == QEvent::Show || e->type() == QEvent::Polish || e->type() == QEvent::EnabledChange) {
        if (m_wnd && m_wnd->Impl()) m_wnd->Impl()->Invalidate(QRegion(rect()), true);
    }
    // A tablet event comes before the mouse event Qt makes of it (it is left unaccepted), so the
    // sample is queued when the button-down message is handled.
    if (e->type() == QEvent::TabletPress || e->type() == QEvent::TabletMove || e->type() == QEvent::TabletRelease)
        AfxTabletEvent(m_wnd, static_cast<QTabletEvent*>(e), this);
    return QWidget::event(e);
}

void CWndWidget::paintEvent(QPaintEvent* e)
{
    const CPaintNesting nesting;
    CWndImpl* d = m_wnd ? m_wnd->Impl() : nullptr;
    if (!d) return;
    QImage* surface = d->Surface();
    if (!d->invalid.isEmpty() && !d->inPaint && !d->redrawOff) {
        d->inPaint = true;
        // The part invalidated since the last paint is drawn by the window's WM_PAINT, which
        // validates it through its paint DC (or DefWindowProc's).
        if (d->eraseNeeded) {
            d->eraseNeeded = false;
            CClientDC dc(m_wnd);
            CRgn clip;
            std::vector<RECT> rects;
            for (const QRect& r : d->invalid) rects.push_back(FromQ(r));
            clip.CreateFromRects(rects);
            dc.SelectClipRgn(&clip);
            SendMessage(m_wnd->m_hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.m_hDC), 0);
        }
        if (m_wnd) SendMessage(m_wnd->m_hWnd, WM_PAINT, 0, 0);
        // A window whose handler did not validate is still considered painted: Qt would only
        // ask again and again.
        if (m_wnd && m_wnd->Impl()) {
            m_wnd->Impl()->invalid = QRegion();
            m_wnd->Impl()->inPaint = false;
        }
    }
    QPainter p(this);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : e->region()) p.drawImage(r, *surface, r);
}

void CWndWidget::resizeEvent(QResizeEvent*)
{
    if (!m_wnd || !m_wnd->Impl()) return;
    m_wnd->Impl()->Invalidate(QRegion(rect()), true);
    AfxCheckSize(m_wnd);
}

void CWndWidget::moveEvent(QMoveEvent*)
{
    if (!m_wnd || !m_wnd->m_hWnd) return;
    const QPoint at = pos();
    SendMessage(m_wnd->m_hWnd, WM_MOVE, 0, MAKELPARAM(at.x(), at.y()));
}

void CWndWidget::closeEvent(QCloseEvent* e)
{
    // The window decides: DefWindowProc's WM_CLOSE destroys it.
    e->ignore();
    if (m_wnd && m_wnd->m_hWnd) SendMessage(m_wnd->m_hWnd, WM_CLOSE, 0, 0);
}

void CWndWidget::mousePressEvent(QMouseEvent* e)
{
    const int base = ButtonBase(e->button());
    if (!base) return;
    RecordKeyTransition(ButtonKey(e->button()), true);
    PostMouse(m_wnd, static_cast<UINT>(base), e, this);
}

void CWndWidget::mouseReleaseEvent(QMouseEvent* e)
{
    const int base = ButtonBase(e->button());
    if (!base) return;
    RecordKeyTransition(ButtonKey(e->button()), false);
    PostMouse(m_wnd, static_cast<UINT>(base + 1), e, this);
}

void CWndWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    const int base = ButtonBase(e->button());
    if (!base) return;
    RecordKeyTransition(ButtonKey(e->button()), true);
    const bool dblClks = m_wnd && m_wnd->Impl() && (m_wnd->Impl()->classStyle & CS_DBLCLKS);
    PostMouse(m_wnd, static_cast<UINT>(dblClks ? base + 2 : base), e, this);
}

void CWndWidget::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_wnd || !m_wnd->m_hWnd) return;
    // The window under the mouse chooses the cursor first, as it does before every move.
    if (!GetCapture())
        SendMessage(m_wnd->m_hWnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(m_wnd->m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    PostMouse(m_wnd, WM_MOUSEMOVE, e, this);
}

void CWndWidget::wheelEvent(QWheelEvent* e)
{
    if (!m_wnd || !m_wnd->m_hWnd) return;
    const int delta = e->angleDelta().y();
    const QPoint global = e->globalPosition().toPoint();
    const WPARAM w = MAKEWPARAM(static_cast<int>(MouseFlags(e->buttons(), e->modifiers())), delta);
    // The wheel goes to the focus window, as on Windows, with the point in screen coordinates.
    HWND target = m_wnd->m_hWnd;
    if (HWND focus = ::GetFocus()) target = focus;
    PostMessage(target, WM_MOUSEWHEEL, w, MAKELPARAM(global.x(), global.y()));
}

void CWndWidget::keyPressEvent(QKeyEvent* e)
{
    if (!m_wnd || !m_wnd->m_hWnd) return;
    const int vk = VirtualKeyFromQt(e->key(), e->nativeVirtualKey());
    const bool alt = e->modifiers() & Qt::AltModifier;
    if (vk) {
        LPARAM l = 1 | (static_cast<LPARAM>(e->nativeScanCode() & 0xFF) << 16);
        if (e->isAutoRepeat()) l |= (1L << 30);
        PostMessage(m_wnd->m_hWnd, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(vk), l);
    }
    const QString text = e->text();
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (u == 0x7F) continue;
        PostMessage(m_wnd->m_hWnd, alt ? WM_SYSCHAR : WM_CHAR, u, 1);
    }
}

void CWndWidget::keyReleaseEvent(QKeyEvent* e)
{
    if (!m_wnd || !m_wnd->m_hWnd || e->isAutoRepeat()) return;
    const int vk = VirtualKeyFromQt(e->key(), e->nativeVirtualKey());
    if (!vk) return;
    const bool alt = e->modifiers() & Qt::AltModifier;
    const LPARAM l = 1 | (static_cast<LPARAM>(e->nativeScanCode() & 0xFF) << 16) | (1L << 30) | (1L << 31);
    PostMessage(m_wnd->m_hWnd, alt ? WM_SYSKEYUP : WM_KEYUP, static_cast<WPARAM>(vk), l);
}

void CWndWidget::focusInEvent(QFocusEvent*)
{
    if (m_wnd && m_wnd->m_hWnd && ::GetFocus() != m_wnd->m_hWnd) ::SetFocus(m_wnd->m_hWnd);
}

void CWndWidget::focusOutEvent(QFocusEvent*) {}

void CWndWidget::dragEnterEvent(QDragEnterEvent* e)
{
    if (m_wnd && AfxDeliverDragEvent(m_wnd, e)) return;
    if (m_wnd && m_wnd->Impl() && m_wnd->Impl()->acceptFiles && e->mimeData()->hasUrls()) e->acceptProposedAction();
}

void CWndWidget::dragMoveEvent(QDragMoveEvent* e)
{
    if (m_wnd && AfxDeliverDragEvent(m_wnd, e)) return;
    QWidget::dragMoveEvent(e);
}

void CWndWidget::dragLeaveEvent(QDragLeaveEvent* e)
{
    if (m_wnd && AfxDeliverDragEvent(m_wnd, e)) return;
    QWidget::dragLeaveEvent(e);
}

void CWndWidget::dropEvent(QDropEvent* e)
{
    if (m_wnd && AfxDeliverDragEvent(m_wnd, e)) return;
    if (!m_wnd || !m_wnd->m_hWnd || !e->mimeData()->hasUrls()) return;
    auto* drop = new HDROP__;
    for (const QUrl& url : e->mimeData()->urls())
        if (url.isLocalFile()) drop->files.push_back(FromQ(url.toLocalFile()));
    drop->point = FromQ(e->position().toPoint());
    e->acceptProposedAction();
    PostMessage(m_wnd->m_hWnd, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
}

void CWndWidget::contextMenuEvent(QContextMenuEvent* e)
{
    // The context menu follows the right button's release (DefWindowProc of WM_RBUTTONUP);
    // only the keyboard's menu key arrives here.
    if (e->reason() == QContextMenuEvent::Keyboard && m_wnd && m_wnd->m_hWnd) {
        PostMessage(m_wnd->m_hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_wnd->m_hWnd), MAKELPARAM(-1, -1));
    }
}

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size)
{
    if (!drop) return 0;
    if (index == 0xFFFFFFFFu) return static_cast<UINT>(drop->files.size());
    if (index >= drop->files.size()) return 0;
    const std::string& f = drop->files[index];
    if (!buffer || size == 0) return static_cast<UINT>(f.size());
    const size_t n = std::min<size_t>(f.size(), size - 1);
    f.copy(buffer, n);
    buffer[n] = 0;
    return static_cast<UINT>(n);
}

std::string DragQueryFile(HDROP drop, UINT index)
{
    return drop && index < drop->files.size() ? drop->files[index] : std::string();
}

void DragFinish(HDROP drop) { delete drop; }

HDROP AfxCreateDrop(const std::vector<std::string>& files, POINT point)
{
    auto* drop = new HDROP__;
    drop->files = files;
    drop->point = point;
    return drop;
}

void AfxInstallMouseRedelivery() { SetCapturedMouseRedelivery(&RedeliverMouse); }
