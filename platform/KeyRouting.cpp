#include "platform/KeyRouting.h"

#include "platform/ControlStyles.h"
#include "platform/Dialog.h"
#include "platform/Edit.h"
#include "platform/FieldTyping.h"
#include "platform/FrameWnd.h"
#include "platform/Menu.h"
#include "platform/View.h"
#include "platform/WinApp.h"
#include "platform/WndImpl.h"
#include "platform/WndWidget.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>

namespace {

CFrameWnd* MainFrame()
{
    CWinApp* app = AfxGetApp();
    auto* frame = app ? dynamic_cast<CFrameWnd*>(app->m_pMainWnd) : nullptr;
    return frame && frame->m_hWnd ? frame : nullptr;
}

// The window that takes the keyboard when the control that had it is gone: the main window's
// view, else the main window itself.
CWnd* MainView(CFrameWnd* frame)
{
    CView* view = frame->GetActiveView();
    return view && view->m_hWnd ? static_cast<CWnd*>(view) : frame;
}

bool ClipboardHasText()
{
    const QMimeData* data = QGuiApplication::clipboard() ? QGuiApplication::clipboard()->mimeData() : nullptr;
    return data && data->hasText() && !data->text().isEmpty();
}

// A text field's rule: see ControlKeepsKey.
bool TextFieldKeeps(WPARAM vk, bool control, bool readOnly, bool hasText, bool canUndo, bool canRedo)
{
    if (!EditUsesKey(WM_KEYDOWN, vk, control)) return false;
    if (!control) return !readOnly;
    switch (vk) {
    // A field holding typing keeps Ctrl+Z (it takes the whole typing back); past its committed
    // text the next Ctrl+Z is the window's Undo. It keeps Ctrl+Y while it holds typing (nothing
    // is redone over it) or can give typing of its own back.
    case 'Z': return !readOnly && canUndo;
    case 'Y': return !readOnly && (canUndo || canRedo);
    case 'A':
    case 'C': return hasText;
    case 'X': return hasText && !readOnly;
    case 'V': return !readOnly && (hasText || ClipboardHasText());
    default: return !readOnly;  // moving and deleting by words
    }
}

bool IsMovingKey(WPARAM vk)
{
    switch (vk) {
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
    case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
        return true;
    default:
        return false;
    }
}

bool Keeps(CWnd* target, const MSG& msg, bool control)
{
    if (!target || !target->Impl() || msg.message != WM_KEYDOWN) return false;
    QWidget* w = target->Impl()->client;
    if (!w) return false;
    const auto vk = msg.wParam;
    QLineEdit* line = qobject_cast<QLineEdit*>(w);
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable()) line = combo->lineEdit();
    if (line) {
        // An edit window answers for itself what it could take back (a number field only the
        // change it has not committed yet).
        const bool edit = target->GetClassName() == WC_EDIT || dynamic_cast<CEdit*>(target);
        const bool canUndo = edit ? target->SendMessage(EM_CANUNDO) != 0 : line->isUndoAvailable();
        const bool canRedo = edit ? AfxFieldCanRedoTypingOf(line) : line->isRedoAvailable();
        return TextFieldKeeps(vk, control, line->isReadOnly(), !line->text().isEmpty(), canUndo, canRedo);
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        return TextFieldKeeps(vk, control, plain->isReadOnly(), !plain->document()->isEmpty(),
                              plain->document()->isUndoAvailable(), plain->document()->isRedoAvailable());
    if (auto* rich = qobject_cast<QTextEdit*>(w))
        return TextFieldKeeps(vk, control, rich->isReadOnly(), !rich->document()->isEmpty(),
                              rich->document()->isUndoAvailable(), rich->document()->isRedoAvailable());
    const bool moves = qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSlider*>(w) || qobject_cast<QAbstractItemView*>(w) ||
                       qobject_cast<QTabBar*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                       target->GetClassName() == UPDOWN_CLASS || target->GetClassName() == WC_TABCONTROL;
    return moves && !control && IsMovingKey(vk);
}

// The keyboard goes to the main view unless a modal window or a menu has it, or the program is
// not the active one (the keyboard then comes back where it was).
void FocusMainViewNow(const QPointer<QWidget>& top, bool onlyWhenNone)
{
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget() || !QApplication::activeWindow()) return;
    CFrameWnd* frame = MainFrame();
    if (!frame) return;
    CWnd* view = MainView(frame);
    if (!view->IsWindowVisible()) return;
    QWidget* focus = QApplication::focusWidget();
    if (focus && onlyWhenNone) return;
    // Qt gave the keyboard to a neighbour of the hidden control, in its window; a window the user
    // went to meanwhile keeps it.
    if (focus && focus->isVisible() && focus->window() != top) return;
    ::SetFocus(view->m_hWnd);
}

} // namespace

bool ControlKeepsKey(CWnd* target, const MSG& msg) { return Keeps(target, msg, GetKeyState(VK_CONTROL) < 0); }

bool AfxModalWindowUp() { return QApplication::activeModalWidget() != nullptr || AfxModalDialogRunning(); }

bool AfxRouteApplicationKey(QObject* receiver, QKeyEvent* k)
{
    // Judged where Qt hands the key to a widget: the one with the keyboard, or the window itself
    // when none has it (the window system's own window object sees it first, and tells nothing).
    if (k->type() != QEvent::KeyPress || !receiver || !receiver->isWidgetType()) return false;
    // A modal window's keys are its own, and a menu's are the menu's.
    if (AfxModalWindowUp() || QApplication::activePopupWidget()) return false;
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // The dialogs' and the focus chain's keys; they go their own road through the queue.
        return false;
    default:
        break;
    }
    CFrameWnd* frame = MainFrame();
    if (!frame || !frame->m_hAccelTable) return false;
    const int vk = VirtualKeyFromQt(k->key(), k->nativeVirtualKey());
    if (!vk) return false;
    const Qt::KeyboardModifiers mods = k->modifiers();
    const bool control = mods & Qt::ControlModifier;
    const bool alt = mods & Qt::AltModifier;
    MSG msg{};
    msg.message = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
    msg.wParam = static_cast<WPARAM>(vk);
    if (!AcceleratorTableHas(frame->m_hAccelTable, msg, mods & Qt::ShiftModifier, control, alt)) return false;

    auto* widget = static_cast<QWidget*>(receiver);
    CWnd* target = AfxWndOfWidget(widget);
    // No control has the keyboard (the key went to the main window's frame itself), or the one
    // that had it is gone or hidden, or the window is not one of ours: the key is the main view's,
    // and so is the keyboard from now on. A window of ours posts its keys itself (below).
    const bool ours = dynamic_cast<CWndWidget*>(widget) != nullptr;
    const bool lost = (widget->isWindow() && !ours) || !target || !target->m_hWnd || !target->IsWindowVisible();
    if (lost) {
        target = MainView(frame);
        ::SetFocus(target->m_hWnd);
    } else {
        // The program's own windows and the controls whose input already goes through their
        // window procedure send the key through the queue themselves; the loop translates it.
        const bool queued = ours || (target->Impl() && target->Impl()->routedInput && widget == target->Impl()->client);
        if (queued || Keeps(target, msg, control)) return false;
    }
    LPARAM l = 1 | (static_cast<LPARAM>(k->nativeScanCode() & 0xFF) << 16);
    if (k->isAutoRepeat()) l |= (1L << 30);
    PostTakenKeyMessage(target->m_hWnd, msg.message, msg.wParam, l);
    return true;
}

void AfxFocusMainViewIfLost(QWidget* hidden)
{
    if (hidden) {
        if (hidden->isWindow()) return;
        QWidget* focus = QApplication::focusWidget();
        if (!focus || (focus != hidden && !hidden->isAncestorOf(focus))) return;
    }
    // Once Qt has moved the keyboard (to a neighbour, or to nothing).
    QPointer<QWidget> top = hidden ? hidden->window() : nullptr;
    const bool onlyWhenNone = hidden == nullptr;
    QTimer::singleShot(0, qApp, [top, onlyWhenNone] { FocusMainViewNow(top, onlyWhenNone); });
}
