#include "platform/ControlWidgets.h"

#include "platform/Bitmap.h"
#include "platform/Button.h"
#include "platform/ComboBox.h"
#include "platform/DateTimeCtrl.h"
#include "platform/Edit.h"
#include "platform/FieldTyping.h"
#include "platform/GdiImpl.h"
#include "platform/ListBox.h"
#include "platform/ListCtrl.h"
#include "platform/Messages.h"
#include "platform/PaintNesting.h"
#include "platform/ProgressCtrl.h"
#include "platform/QtBridge.h"
#include "platform/ScrollBar.h"
#include "platform/SliderCtrl.h"
#include "platform/SpinButtonCtrl.h"
#include "platform/Static.h"
#include "platform/TabCtrl.h"
#include "platform/TreeCtrl.h"
#include "platform/WndWidget.h"

#include <QCheckBox>
#include <qdrawutil.h>
#include <QChildEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QApplication>
#include <QPointer>
#include <QTextCursor>
#include <QTextLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QStylePainter>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// The one-line edit whose change its owner is hearing of (EN_CHANGE) just now.
QPointer<QLineEdit> g_lineHeardChanging;
// That edit lost the keyboard while its owner heard of the change.
bool g_lineLeftWhileHeard = false;

// The field lost the keyboard: its typing is committed. Not while its owner hears of its change:
// a window the change puts up (the frames drawn again under a progress window, which disables
// the owner) takes the keyboard only for a moment and gives it back before the change is heard
// out; the typing ends only if the field is still without its window's keyboard then.
void FieldLostKeyboard(QObject* line)
{
    if (line && line == g_lineHeardChanging) {
        g_lineLeftWhileHeard = true;
        return;
    }
    AfxFieldTypingFocusOut(line);
}

// ---- notifications ---------------------------------------------------------------------------

CWnd* ParentOf(HWND control)
{
    CWnd* c = CWnd::FromHandle(control);
    return c ? c->GetParent() : nullptr;
}

void SendScroll(HWND control, bool vertical, int code, int pos)
{
    if (CWnd* parent = ParentOf(control))
        parent->SendMessage(vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(control));
}

DWORD StyleOf(const CWnd* w) { return w && w->Impl() ? w->Impl()->style : 0; }

void SetText(CWnd* wnd, const char* text)
{
    if (wnd->Impl()) wnd->Impl()->text = text ? text : "";
}

// Copies text into a WM_GETTEXT buffer.
LRESULT CopyOut(const std::string& text, WPARAM size, LPARAM buffer)
{
    if (!buffer || size == 0) return 0;
    auto* out = reinterpret_cast<char*>(buffer);
    const size_t n = std::min<size_t>(text.size(), size - 1);
    text.copy(out, n);
    out[n] = 0;
    return static_cast<LRESULT>(n);
}

// Keys typed into a control go through the queue too, so that a dialog sees Enter and Escape
// (and a frame its accelerators); single-line controls leave those two to the dialog.
class ControlKeys : public QObject {
public:
    ControlKeys(HWND hwnd, bool wantsReturn, QObject* owner) : QObject(owner), m_hwnd(hwnd), m_wantsReturn(wantsReturn) {}
    bool eventFilter(QObject* object, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
            const bool escape = k->key() == Qt::Key_Escape;
            if ((enter && !m_wantsReturn) || escape) {
                if (qobject_cast<QLineEdit*>(object)) AfxFieldTypingKey(object, k);
                ::PostMessage(m_hwnd, WM_KEYDOWN, enter ? VK_RETURN : VK_ESCAPE, 1);
                return true;
            }
            if (UndoKey(object, k)) return true;
        } else if (e->type() == QEvent::FocusIn) {
            if (::GetFocus() != m_hwnd) ::SetFocus(m_hwnd);
        } else if (e->type() == QEvent::FocusOut) {
            // A menu opened over the field leaves its typing open: Edit > Undo takes it back.
            if (static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) FieldLostKeyboard(object);
        }
        return false;
    }

private:
    // A one-line edit judges its typing's keys itself (FieldTyping). A multi-line edit takes back
    // its typing on Ctrl+Z and gives it again on Ctrl+Y, as the system's edit does, whatever the
    // desktop's own keys for them are (Ctrl+Shift+Z redoes on X11).
    static bool UndoKey(QObject* object, const QKeyEvent* k)
    {
        if (qobject_cast<QLineEdit*>(object)) return AfxFieldTypingKey(object, k);
        if ((k->key() != Qt::Key_Z && k->key() != Qt::Key_Y) ||
            (k->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier)) != Qt::ControlModifier)
            return false;
        const bool undo = k->key() == Qt::Key_Z;
        if (auto* plain = qobject_cast<QPlainTextEdit*>(object)) {
            if (plain->isReadOnly()) return false;
            undo ? plain->undo() : plain->redo();
            return true;
        }
        return false;
    }

    HWND m_hwnd;
    bool m_wantsReturn;
};


// ---- input routed through the window procedure -----------------------------------------------

// Set while the default handling hands a message back to the widget as the Qt event it was.
thread_local int t_replaying = 0;

WPARAM RoutedMouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    WPARAM w = 0;
    if (buttons & Qt::LeftButton) w |= MK_LBUTTON;
    if (buttons & Qt::RightButton) w |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) w |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier) w |= MK_SHIFT;
    if (mods & Qt::ControlModifier) w |= MK_CONTROL;
    return w;
}

void Replay(QWidget* widget, QEvent* e);

// Whether a control's widget takes input: enabled, and not hidden within its window.
bool TakesInput(const QWidget* widget)
{
    return widget->isEnabled() && widget->isVisibleTo(widget->window());
}

// Tabs of routed controls waiting in the queue, and how many of them have moved the focus. Keys
// that come after a waiting Tab wait behind it as well and then go where it put the focus.
unsigned g_tabsQueued = 0;
unsigned g_tabsDone = 0;
// Set while a key that waited behind a Tab is handed to the focus: it is not held back again.
thread_local int t_afterTab = 0;

class RoutedInput : public QObject {
public:
    RoutedInput(HWND hwnd, QObject* owner) : QObject(owner), m_hwnd(hwnd) {}
    bool eventFilter(QObject* object, QEvent* e) override
    {
        if (t_replaying || !object->isWidgetType()) return false;
        auto* widget = static_cast<QWidget*>(object);
        // A disabled or hidden control takes no input: it is dropped here, once. Its window
        // procedure would act on it (take the capture and the focus, toggle a button, open a
        // menu), and the widget would refuse it and hand a click on to the window it sits in,
        // which takes the focus from where it was.
        if (e->isInputEvent() && !TakesInput(widget)) return true;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(e);
            UINT base = m->button() == Qt::LeftButton ? WM_LBUTTONDOWN : m->button() == Qt::RightButton ? WM_RBUTTONDOWN
                      : m->button() == Qt::MiddleButton ? WM_MBUTTONDOWN : 0;
            UINT message = WM_MOUSEMOVE;
            if (e->type() != QEvent::MouseMove) {
                if (!base) return true;
                const int vk = base == WM_LBUTTONDOWN ? VK_LBUTTON : base == WM_RBUTTONDOWN ? VK_RBUTTON : VK_MBUTTON;
                RecordKeyTransition(vk, e->type() != QEvent::MouseButtonRelease);
                // A double click is a second press for a class without double clicks.
                CWnd* wnd = CWnd::FromHandle(m_hwnd);
                const bool dblClks = wnd && wnd->Impl() && (wnd->Impl()->classStyle & CS_DBLCLKS);
                message = e->type() == QEvent::MouseButtonPress     ? base
                          : e->type() == QEvent::MouseButtonRelease ? base + 1
                          : dblClks                                 ? base + 2
                                                                    : base;
            }
            HWND target = m_hwnd;
            QPoint point = m->position().toPoint();
            if (HWND capture = ::GetCapture(); capture && capture != target) {
                if (QWidget* cw = AfxClientWidget(capture)) {
                    point = cw->mapFromGlobal(widget->mapToGlobal(point));
                    target = capture;
                }
            }
            ::PostInputMessage(target, message, RoutedMouseFlags(m->buttons(), m->modifiers()), MAKELPARAM(point.x(), point.y()),
                               InputEventTick(m->timestamp()));
            return true;
        }
        case QEvent::ContextMenu:
            // The program answers the right button itself; the widget has no menu of its own.
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (g_tabsQueued != g_tabsDone && !t_afterTab) {
                std::shared_ptr<QEvent> key(e->clone());
                QPointer<QWidget> fallback(widget);
                PostCallToUiThread([key, fallback] {
                    QWidget* focus = QApplication::focusWidget();
                    if (!focus) focus = fallback;
                    if (!focus) return;
                    ++t_afterTab;
                    QCoreApplication::sendEvent(focus, key.get());
                    --t_afterTab;
                });
                return true;
            }
            break;
        default:
            break;
        }
        switch (e->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            // Enter and Escape stay with the dialog's handling of them.
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Escape) return false;
            if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
                // Qt moves the focus on the Tab itself, and a control commits what it holds as
                // it loses the focus. The move waits in the queue behind the keys typed before
                // it: on a busy machine those may still be queued, and the control would commit
                // its text without them and take them only after it was left.
                ++g_tabsQueued;
                PostCallToUiThread([target = QPointer<QWidget>(widget), key = k->key(), modifiers = k->modifiers()] {
                    ++g_tabsDone;
                    if (!target) return;
                    QKeyEvent press(QEvent::KeyPress, key, modifiers, QStringLiteral("\t"));
                    Replay(target, &press);
                });
                return true;
            }
            const int vk = VirtualKeyFromQt(k->key(), k->nativeVirtualKey());
            const bool alt = k->modifiers() & Qt::AltModifier;
            if (vk) {
                LPARAM l = 1 | (static_cast<LPARAM>(k->nativeScanCode() & 0xFF) << 16);
                if (k->isAutoRepeat()) l |= (1L << 30);
                ::PostMessage(m_hwnd, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WPARAM>(vk), l);
            }
            for (QChar c : k->text()) {
                const ushort u = c.unicode();
                if (u == 0x7F) continue;
                ::PostMessage(m_hwnd, alt ? WM_SYSCHAR : WM_CHAR, u, 1);
            }
            return true;
        }
        case QEvent::KeyRelease: {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Escape) return false;
            if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) return false;
            if (k->isAutoRepeat()) return true;
            const int vk = VirtualKeyFromQt(k->key(), k->nativeVirtualKey());
            if (!vk) return true;
            const bool alt = k->modifiers() & Qt::AltModifier;
            const LPARAM l = 1 | (static_cast<LPARAM>(k->nativeScanCode() & 0xFF) << 16) | (1L << 30) | (1L << 31);
            ::PostMessage(m_hwnd, alt ? WM_SYSKEYUP : WM_KEYUP, static_cast<WPARAM>(vk), l);
            return true;
        }
        default:
            return false;
        }
    }

private:
    HWND m_hwnd;
};

Qt::KeyboardModifiers HeldModifiers()
{
    Qt::KeyboardModifiers mods;
    if (GetKeyState(VK_SHIFT) < 0) mods |= Qt::ShiftModifier;
    if (GetKeyState(VK_CONTROL) < 0) mods |= Qt::ControlModifier;
    return mods;
}

// The default handling of one routed message: the widget gets it as the Qt event it was. It
// ends there. A mouse event the widget leaves unaccepted (a disabled widget takes none) would
// otherwise climb to the parent window's widget, which posts it as that window's message - to
// the window holding the capture, which is the control itself once its press handler took it.
// The control's handler ran again, replayed it again, and the loop never let the queue go idle.
// A disabled widget is not handed the event at all: it would only pass it on to its parent.
// (A message sent to a hidden control still acts, as the program's own WM_CHAR to a field of
// a page not shown does.)
void Replay(QWidget* widget, QEvent* e)
{
    if (!widget->isEnabled()) return;
    const bool mouse = e->isSinglePointEvent();
    const bool stopsAlready = widget->testAttribute(Qt::WA_NoMousePropagation);
    QPointer<QWidget> alive(widget);
    if (mouse && !stopsAlready) widget->setAttribute(Qt::WA_NoMousePropagation, true);
    ++t_replaying;
    QCoreApplication::sendEvent(widget, e);
    --t_replaying;
    if (mouse && !stopsAlready && alive) alive->setAttribute(Qt::WA_NoMousePropagation, false);
}

// The default handling of a routed mouse message: the widget gets it as the Qt event it was.
bool ReplayMouse(QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam)
{
    QEvent::Type type;
    Qt::MouseButton button = Qt::NoButton;
    switch (message) {
    case WM_MOUSEMOVE: type = QEvent::MouseMove; break;
    case WM_LBUTTONDOWN: type = QEvent::MouseButtonPress; button = Qt::LeftButton; break;
    case WM_LBUTTONUP: type = QEvent::MouseButtonRelease; button = Qt::LeftButton; break;
    case WM_LBUTTONDBLCLK: type = QEvent::MouseButtonDblClick; button = Qt::LeftButton; break;
    case WM_RBUTTONDOWN: type = QEvent::MouseButtonPress; button = Qt::RightButton; break;
    case WM_RBUTTONUP: type = QEvent::MouseButtonRelease; button = Qt::RightButton; break;
    default: return false;
    }
    Qt::MouseButtons buttons;
    if (wParam & MK_LBUTTON) buttons |= Qt::LeftButton;
    if (wParam & MK_RBUTTON) buttons |= Qt::RightButton;
    if (wParam & MK_MBUTTON) buttons |= Qt::MiddleButton;
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) buttons |= button;
    if (type == QEvent::MouseButtonRelease) buttons &= ~Qt::MouseButtons(button);
    Qt::KeyboardModifiers mods;
    if (wParam & MK_SHIFT) mods |= Qt::ShiftModifier;
    if (wParam & MK_CONTROL) mods |= Qt::ControlModifier;
    const QPointF local(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    QMouseEvent ev(type, local, widget->mapToGlobal(local), button, buttons, mods);
    Replay(widget, &ev);
    return true;
}

// Keys an edit acts on at key-down; text, Backspace and the Ctrl letters come as characters.
int EditKeyFromVirtual(WPARAM vk)
{
    switch (vk) {
    case VK_LEFT: return Qt::Key_Left;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    case VK_HOME: return Qt::Key_Home;
    case VK_END: return Qt::Key_End;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    default: return 0;
    }
}

bool ReplayEditInput(QWidget* widget, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (ReplayMouse(widget, message, wParam, lParam)) return true;
    if (message == WM_KEYDOWN) {
        if (const int key = EditKeyFromVirtual(wParam)) {
            QKeyEvent ev(QEvent::KeyPress, key, HeldModifiers());
            Replay(widget, &ev);
        }
        return true;
    }
    if (message == WM_KEYUP) return true;
    if (message == WM_CHAR) {
        const auto ch = static_cast<ushort>(wParam);
        int key = 0;
        Qt::KeyboardModifiers mods = HeldModifiers() & Qt::ShiftModifier;
        QString text;
        switch (ch) {
        case 0x08: key = Qt::Key_Backspace; break;
        case 0x01: key = Qt::Key_A; mods = Qt::ControlModifier; break;
        case 0x03: key = Qt::Key_C; mods = Qt::ControlModifier; break;
        case 0x16: key = Qt::Key_V; mods = Qt::ControlModifier; break;
        case 0x18: key = Qt::Key_X; mods = Qt::ControlModifier; break;
        case 0x1A: key = Qt::Key_Z; mods = Qt::ControlModifier; break;
        case 0x19: key = Qt::Key_Y; mods = Qt::ControlModifier; break;
        default:
            if (ch < 0x20 || ch == 0x7F) return true;
            text = QString(QChar(ch));
            break;
        }
        QKeyEvent ev(QEvent::KeyPress, key, mods, text);
        Replay(widget, &ev);
        return true;
    }
    return false;
}

// A push button's own press, tracking and release, as the Button class does them.
bool ReplayButtonInput(CWnd* wnd, QAbstractButton* b, UINT message, WPARAM wParam, LPARAM lParam);

// ---- buttons ---------------------------------------------------------------------------------

// A caption that wraps over as many lines as the button's rectangle needs (BS_MULTILINE): the
// style draws the button without its text, then the text goes word-wrapped into the rectangle
// the style gives a caption.
void DrawMultiLineText(QPainter& p, QStyle* style, QAbstractButton* b, const QString& text)
{
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = text;
    const bool push = qobject_cast<QPushButton*>(b) != nullptr;
    const QStyle::SubElement contents = qobject_cast<QCheckBox*>(b)      ? QStyle::SE_CheckBoxContents
                                        : qobject_cast<QRadioButton*>(b) ? QStyle::SE_RadioButtonContents
                                                                         : QStyle::SE_PushButtonContents;
    const QRect r = style->subElementRect(contents, &opt, b);
    p.save();
    p.setFont(b->font());
    p.setPen(b->palette().color(b->isEnabled() ? QPalette::Active : QPalette::Disabled, b->foregroundRole()));
    const int flags = Qt::TextWordWrap | Qt::TextShowMnemonic | Qt::AlignVCenter |
                      (push ? Qt::AlignHCenter : (b->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    p.drawText(r, flags, text);
    p.restore();
}

// A push button, check box or radio button of the standard class, drawn by the style; its caption
// wraps when the window has BS_MULTILINE.
template <class Base, QStyle::ControlElement kElement> class StyledButton : public Base {
public:
    StyledButton(HWND hwnd, const QString& text, QWidget* parent) : Base(text, parent), m_hwnd(hwnd) {}

protected:
    void paintEvent(QPaintEvent* e) override
    {
        if (!(StyleOf(CWnd::FromHandle(m_hwnd)) & BS_MULTILINE) || this->text().isEmpty()) {
            Base::paintEvent(e);
            return;
        }
        QStylePainter p(this);
        QStyleOptionButton opt;
        this->initStyleOption(&opt);
        const QString text = opt.text;
        opt.text.clear();
        p.drawControl(kElement, opt);
        DrawMultiLineText(p, this->style(), this, text);
    }

    // A Windows button takes a click anywhere in its window: a check box or radio button whose
    // row is wider than its caption would otherwise drop a click beside the words, enabled and
    // doing nothing.
    bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }

    HWND m_hwnd;
};

using CheckBox = StyledButton<QCheckBox, QStyle::CE_CheckBox>;
using RadioButton = StyledButton<QRadioButton, QStyle::CE_RadioButton>;

class PushButton : public StyledButton<QPushButton, QStyle::CE_PushButton> {
public:
    PushButton(HWND hwnd, QWidget* parent) : StyledButton(hwnd, QString(), parent) {}

protected:
    void paintEvent(QPaintEvent* e) override
    {
        auto* button = dynamic_cast<CButton*>(CWnd::FromHandle(m_hwnd));
        if (!button || (StyleOf(button) & BS_TYPEMASK) != BS_OWNERDRAW) {
            StyledButton::paintEvent(e);
            return;
        }
        // Owner-drawn: the program draws the button on a DC of its own.
        QImage image(size(), QImage::Format_RGB32);
        image.fill(palette().color(QPalette::Button));
        {
            CDC dc;
            dc.Impl()->SetSurface(&image);
            DRAWITEMSTRUCT item;
            item.CtlType = ODT_BUTTON;
            item.CtlID = static_cast<UINT>(button->GetDlgCtrlID());
            item.itemAction = ODA_DRAWENTIRE;
            item.itemState = (isDown() ? ODS_SELECTED : 0) | (isEnabled() ? 0 : ODS_DISABLED) |
                             (hasFocus() ? ODS_FOCUS : 0) | (isChecked() ? ODS_CHECKED : 0);
            item.hwndItem = m_hwnd;
            item.hDC = dc.m_hDC;
            item.rcItem = RECT{0, 0, width(), height()};
            button->DrawItem(&item);
            dc.Impl()->EndPainter();
        }
        QPainter p(this);
        p.drawImage(0, 0, image);
    }
};

QAbstractButton* AsButton(CWnd* w) { return w && w->Impl() ? qobject_cast<QAbstractButton*>(w->Impl()->client.data()) : nullptr; }

int CheckOf(QAbstractButton* b)
{
    if (auto* c = qobject_cast<QCheckBox*>(b)) return c->checkState() == Qt::Checked ? 1 : c->checkState() == Qt::PartiallyChecked ? 2 : 0;
    return b->isChecked() ? 1 : 0;
}

void SetCheckOf(QAbstractButton* b, int check)
{
    const QSignalBlocker block(b);
    if (auto* c = qobject_cast<QCheckBox*>(b)) c->setCheckState(check == 2 ? Qt::PartiallyChecked : check ? Qt::Checked : Qt::Unchecked);
    else b->setChecked(check != 0);
}

// The radio buttons of a group: from the one with WS_GROUP before it to the next group.
std::vector<CWnd*> RadioGroup(CWnd* button)
{
    std::vector<CWnd*> group;
    CWnd* parent = button->GetParent();
    if (!parent) return group;
    const std::vector<CWnd*> siblings = parent->GetChildren();
    auto it = std::find(siblings.begin(), siblings.end(), button);
    if (it == siblings.end()) return group;
    auto start = it;
    while (start != siblings.begin() && !(StyleOf(*start) & WS_GROUP)) --start;
    for (auto i = start; i != siblings.end(); ++i) {
        if (i != start && (StyleOf(*i) & WS_GROUP)) break;
        const DWORD type = StyleOf(*i) & BS_TYPEMASK;
        if ((*i)->GetClassName() == WC_BUTTON && (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)) group.push_back(*i);
    }
    return group;
}

void ButtonClicked(HWND hwnd)
{
    CWnd* wnd = CWnd::FromHandle(hwnd);
    QAbstractButton* b = AsButton(wnd);
    if (!b) return;
    const DWORD type = StyleOf(wnd) & BS_TYPEMASK;
    if (type == BS_CHECKBOX || type == BS_3STATE || type == BS_RADIOBUTTON) {
        // Not automatic: the program sets the check itself.
        SetCheckOf(b, b->isChecked() ? 0 : 1);
    } else if (type == BS_AUTORADIOBUTTON) {
        for (CWnd* other : RadioGroup(wnd))
            if (other != wnd)
                if (QAbstractButton* ob = AsButton(other)) SetCheckOf(ob, 0);
        SetCheckOf(b, 1);
    }
    AfxNotifyCommand(hwnd, BN_CLICKED);
}

LRESULT ButtonProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled)
{
    QAbstractButton* b = AsButton(wnd);
    auto* group = ControlWidget<QGroupBox>(wnd);
    *handled = true;
    switch (message) {
    case BM_GETCHECK: return b ? CheckOf(b) : 0;
    case BM_SETCHECK:
        if (b) SetCheckOf(b, static_cast<int>(wParam));
        return 0;
    case BM_GETSTATE: return b ? (CheckOf(b) | (b->isDown() ? BST_PUSHED : 0) | (b->hasFocus() ? BST_FOCUS : 0)) : 0;
    case BM_SETSTATE:
        if (b) b->setDown(wParam != 0);
        return 0;
    case BM_CLICK:
        if (b && b->isEnabled()) b->click();
        return 0;
    case BM_SETSTYLE:
        // Only the button's type changes; the other style bits stay.
        wnd->Impl()->style = (wnd->Impl()->style & ~BS_TYPEMASK) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
        if (b) b->update();
        return 0;
    case BM_SETIMAGE: {
        GdiBitmap* bm = BitmapOf(reinterpret_cast<HGDIOBJ>(lParam));
        if (b && bm) {
            b->setIcon(QIcon(QPixmap::fromImage(bm->image)));
            b->setIconSize(bm->image.size());
        }
        return 0;
    }
    case WM_SETTEXT:
        SetText(wnd, reinterpret_cast<const char*>(lParam));
        if (b) b->setText(ToQ(reinterpret_cast<const char*>(lParam)));
        if (group) group->setTitle(ToQ(reinterpret_cast<const char*>(lParam)));
        return TRUE;
    default:
        *handled = b && wnd->Impl()->routedInput && ReplayButtonInput(wnd, b, message, wParam, lParam);
        return 0;
    }
}

bool ReplayButtonInput(CWnd* wnd, QAbstractButton* b, UINT message, WPARAM wParam, LPARAM lParam)
{
    const HWND h = wnd->m_hWnd;
    const QPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (!b->isEnabled()) return true;
        ::SetCapture(h);
        if (b->focusPolicy() & Qt::ClickFocus) ::SetFocus(h);
        b->setDown(true);
        AfxRepaintNow(b);
        return true;
    case WM_MOUSEMOVE:
        if (::GetCapture() == h && (wParam & MK_LBUTTON)) {
            const bool inside = b->rect().contains(point);
            if (inside != b->isDown()) {
                b->setDown(inside);
                AfxRepaintNow(b);
            }
        }
        return true;
    case WM_LBUTTONUP: {
        if (::GetCapture() != h) return true;
        const bool wasDown = b->isDown();
        ::ReleaseCapture();
        b->setDown(false);
        AfxRepaintNow(b);
        if (wasDown && b->rect().contains(point)) ButtonClicked(h);
        return true;
    }
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && b->isEnabled()) {
            b->setDown(true);
            AfxRepaintNow(b);
        }
        return true;
    case WM_KEYUP:
        if (wParam == VK_SPACE && b->isDown()) {
            b->setDown(false);
            AfxRepaintNow(b);
            ButtonClicked(h);
        }
        return true;
    case WM_CHAR:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        return true;
    default:
        return false;
    }
}

QWidget* MakeButton(CWnd* wnd, const CREATESTRUCT& cs, QWidget* parent)
{
    const HWND h = wnd->m_hWnd;
    const DWORD type = static_cast<DWORD>(cs.style) & BS_TYPEMASK;
    const QString text = ToQ(cs.lpszName);
    if (type == BS_GROUPBOX) return new QGroupBox(text, parent);
    QAbstractButton* b = nullptr;
    const bool pushLike = static_cast<DWORD>(cs.style) & BS_PUSHLIKE;
    if (!pushLike && (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE)) {
        auto* c = new CheckBox(h, text, parent);
        c->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
        b = c;
    } else if (!pushLike && (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON)) {
        auto* r = new RadioButton(h, text, parent);
        r->setAutoExclusive(false); // groups follow WS_GROUP, as on Windows
        b = r;
    } else {
        auto* p = new PushButton(h, parent);
        p->setText(text);
        if (type == BS_DEFPUSHBUTTON) p->setDefault(true);
        p->setAutoDefault(false);
        if (pushLike) p->setCheckable(true);
        b = p;
    }
    QObject::connect(b, &QAbstractButton::clicked, b, [h] { ButtonClicked(h); });
    return b;
}

// ---- edits -----------------------------------------------------------------------------------

// A multi-line edit's text has CR LF line ends, as the system's edit control gives it; the
// widget itself keeps bare LFs.
QString MultiLineText(const QPlainTextEdit* multi)
{
    QString text = multi->toPlainText();
    text.remove(QLatin1Char('\r'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

LRESULT EditProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled)
{
    auto* line = ControlWidget<QLineEdit>(wnd);
    auto* multi = ControlWidget<QPlainTextEdit>(wnd);
    *handled = true;
    switch (message) {
    case WM_SETTEXT: {
        const QString text = ToQ(reinterpret_cast<const char*>(lParam));
        SetText(wnd, reinterpret_cast<const char*>(lParam));
        if (line) {
            // A page that shows again what the user just typed (its views following the change)
            // leaves the typing open, also in its own words ("02" typed, shown as "2") while it
            // hears of the field's change; another text is the program's, and so committed.
            const bool echo = line->text() == text || line == g_lineHeardChanging;
            line->setText(text);
            if (!echo) AfxFieldTextSet(line);
        }
        if (multi) multi->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        return TRUE;
    }
    case WM_GETTEXTLENGTH:
        return line ? line->text().toUtf8().size() : multi ? MultiLineText(multi).toUtf8().size() : 0;
    case WM_GETTEXT:
        return CopyOut(FromQ(line ? line->text() : multi ? MultiLineText(multi) : QString()), wParam, lParam);
    case EM_SETSEL:
        if (line) {
            const int len = static_cast<int>(line->text().size());
            int start = static_cast<int>(wParam), end = static_cast<int>(lParam);
            if (start < 0) { line->deselect(); return 0; }
            if (end < 0 || end > len) end = len;
            line->setSelection(start, end - start);
        } else if (multi) {
            QTextCursor cursor = multi->textCursor();
            const int len = multi->document()->characterCount() - 1;
            const int start = std::clamp(static_cast<int>(wParam), 0, len);
            const int end = lParam < 0 ? len : std::clamp(static_cast<int>(lParam), 0, len);
            cursor.setPosition(start);
            cursor.setPosition(end, QTextCursor::KeepAnchor);
            multi->setTextCursor(cursor);
        }
        return 0;
    case EM_GETSEL: {
        int start = 0, end = 0;
        if (line) {
            start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
            end = line->hasSelectedText() ? start + static_cast<int>(line->selectedText().size()) : start;
        } else if (multi) {
            start = multi->textCursor().selectionStart();
            end = multi->textCursor().selectionEnd();
        }
        return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end)));
    }
    case EM_REPLACESEL:
        if (line) line->insert(ToQ(reinterpret_cast<const char*>(lParam)));
        if (multi) multi->insertPlainText(ToQ(reinterpret_cast<const char*>(lParam)));
        return 0;
    case EM_SETLIMITTEXT:
        if (line) line->setMaxLength(wParam == 0 ? 32767 : static_cast<int>(wParam));
        return 0;
    case EM_SETREADONLY:
        if (line) line->setReadOnly(wParam != 0);
        if (multi) multi->setReadOnly(wParam != 0);
        if (wParam) wnd->Impl()->style |= ES_READONLY;
        else wnd->Impl()->style &= ~ES_READONLY;
        return TRUE;
    case EM_GETLINECOUNT: return multi ? multi->blockCount() : 1;
    case WM_SETFOCUS: AfxNotifyCommand(wnd->m_hWnd, EN_SETFOCUS); return 0;
    case WM_KILLFOCUS:
        // Leaving the field commits its typing, also where the toolkit tells no focus change (a
        // window that is not the active one).
        if (line) FieldLostKeyboard(line);
        AfxNotifyCommand(wnd->m_hWnd, EN_KILLFOCUS);
        return 0;
    case EM_GETMODIFY: return line ? line->isModified() : multi ? multi->document()->isModified() : 0;
    case EM_SETMODIFY:
        if (line) line->setModified(wParam != 0);
        if (multi) multi->document()->setModified(wParam != 0);
        return 0;
    case EM_CANUNDO: return line ? AfxFieldHoldsTypingOf(line) : multi ? multi->document()->isUndoAvailable() : 0;
    case EM_UNDO:
        if (line) AfxFieldRestoreCommitted(line, wParam != 0);
        return TRUE;
    default:
        *handled = wnd->Impl()->routedInput && wnd->Impl()->client &&
                   ReplayEditInput(wnd->Impl()->client, message, wParam, lParam);
        return 0;
    }
}

QWidget* MakeEdit(CWnd* wnd, const CREATESTRUCT& cs, QWidget* parent)
{
    const HWND h = wnd->m_hWnd;
    const DWORD style = static_cast<DWORD>(cs.style);
    if (style & ES_MULTILINE) {
        auto* e = new QPlainTextEdit(ToQ(cs.lpszName), parent);
        e->setReadOnly(style & ES_READONLY);
        QObject::connect(e, &QPlainTextEdit::textChanged, e, [h] { AfxNotifyCommand(h, EN_UPDATE); AfxNotifyCommand(h, EN_CHANGE); });
        return e;
    }
    auto* e = new QLineEdit(ToQ(cs.lpszName), parent);
    e->setReadOnly(style & ES_READONLY);
    if (style & ES_PASSWORD) e->setEchoMode(QLineEdit::Password);
    if (style & ES_NUMBER) e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    if (style & ES_CENTER) e->setAlignment(Qt::AlignHCenter);
    else if (style & ES_RIGHT) e->setAlignment(Qt::AlignRight);
    e->setFrame(style & WS_BORDER || cs.dwExStyle & WS_EX_CLIENTEDGE);
    QObject::connect(e, &QLineEdit::textChanged, e, [h, e] {
        const QPointer<QLineEdit> outer = std::exchange(g_lineHeardChanging, e);
        const bool outerLeft = std::exchange(g_lineLeftWhileHeard, false);
        AfxNotifyCommand(h, EN_UPDATE);
        AfxNotifyCommand(h, EN_CHANGE);
        const bool left = std::exchange(g_lineLeftWhileHeard, outerLeft);
        const QPointer<QLineEdit> self = std::exchange(g_lineHeardChanging, outer);
        // The field is its window's keyboard again (the window may wait to be active once more):
        // the keys typed there go on reaching it, and its typing stays open.
        if (left && self && self->window()->focusWidget() != self) AfxFieldTypingFocusOut(self);
    });
    QObject::connect(e, &QLineEdit::editingFinished, e, [] {});
    AfxAttachFieldTyping(e, h);
    return e;
}

// ---- statics ---------------------------------------------------------------------------------

// Qt's mouse transparency covers a widget's children too, where a static's only covers the
// static: the buttons a frame hosts (a row of tool buttons placed into it) would never be
// pressed. A plain static that gets a child window stops being transparent; its own presses
// still go on to the window below it, since neither the frame nor the label takes them.
class StaticHostFilter : public QObject {
public:
    explicit StaticHostFilter(QWidget* owner) : QObject(owner), m_owner(owner) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(e)->child()->isWidgetType())
            m_owner->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        return false;
    }

private:
    QWidget* m_owner;
};

// A static's text broken into the lines its width leaves, as word wrapping breaks it; a line
// break in the text starts a line.
QStringList WrappedLines(const QString& text, const QFont& font, int width)
{
    QString laid = text;
    laid.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator)).replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        QString part = laid.mid(line.textStart(), line.textLength());
        while (!part.isEmpty() && (part.back().isSpace() || part.back() == QChar::LineSeparator)) part.chop(1);
        lines.push_back(part);
    }
    layout.endLayout();
    return lines;
}

class ClickLabel : public QLabel {
public:
    ClickLabel(HWND hwnd, QWidget* parent) : QLabel(parent), m_hwnd(hwnd) {}

protected:
    // The lines of a wrapped text stand one font height apart, as the system's text drawing
    // spaces them and as the dialog units are measured: the toolkit's own spacing adds the font's
    // leading, a fraction of a pixel a line, and the last line of a text whose box the template
    // made exactly as high as its lines lost its descenders.
    void paintEvent(QPaintEvent* e) override
    {
        if (!wordWrap() || !pixmap().isNull() || text().isEmpty()) return QLabel::paintEvent(e);
        const QRect box = contentsRect();
        const QStringList lines = WrappedLines(text(), font(), box.width());
        if (lines.size() < 2) return QLabel::paintEvent(e);
        QPainter painter(this);
        drawFrame(&painter);
        const int pitch = fontMetrics().height();
        const Qt::Alignment across = alignment() & Qt::AlignHorizontal_Mask;
        int y = box.top();
        if (alignment() & Qt::AlignVCenter) y += (box.height() - pitch * static_cast<int>(lines.size())) / 2;
        for (const QString& line : lines) {
            style()->drawItemText(&painter, QRect(box.left(), y, box.width(), pitch), static_cast<int>(across | Qt::AlignTop), palette(),
                                  isEnabled(), line, foregroundRole());
            y += pitch;
        }
    }
    // A label that does not notify passes the press on to the window it lies on.
    void mousePressEvent(QMouseEvent* e) override
    {
        if (StyleOf(CWnd::FromHandle(m_hwnd)) & SS_NOTIFY) AfxNotifyCommand(m_hwnd, STN_CLICKED);
        else e->ignore();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (StyleOf(CWnd::FromHandle(m_hwnd)) & SS_NOTIFY) AfxNotifyCommand(m_hwnd, STN_DBLCLK);
        else e->ignore();
    }

private:
    HWND m_hwnd;
};

// What a static control shows of its text: an ampersand marks the next character as the
// mnemonic and is not shown itself, and "&&" shows one ampersand, unless SS_NOPREFIX asks for
// the text as it is ("Eye && Light Position" reads "Eye & Light Position").
QString StaticCaption(const QString& text, DWORD style)
{
    if (style & SS_NOPREFIX) return text;
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

LRESULT StaticProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled)
{
    auto* label = ControlWidget<QLabel>(wnd);
    *handled = true;
    switch (message) {
    case WM_SETTEXT:
        SetText(wnd, reinterpret_cast<const char*>(lParam));
        if (label && label->pixmap().isNull()) label->setText(StaticCaption(ToQ(reinterpret_cast<const char*>(lParam)), StyleOf(wnd)));
        return TRUE;
    case STM_SETIMAGE: {
        GdiBitmap* bm = BitmapOf(reinterpret_cast<HGDIOBJ>(lParam));
        if (label) {
            if (bm) label->setPixmap(QPixmap::fromImage(bm->image));
            else label->clear();
        }
        (void)wParam;
        return 0;
    }
    default:
        *handled = false;
        return 0;
    }
}

QWidget* MakeStatic(CWnd* wnd, const CREATESTRUCT& cs, QWidget* parent)
{
    const DWORD style = static_cast<DWORD>(cs.style);
    const DWORD type = style & SS_TYPEMASK;
    if (type == SS_ETCHEDHORZ || type == SS_ETCHEDVERT || type == SS_ETCHEDFRAME || type == SS_BLACKFRAME ||
        type == SS_GRAYFRAME || type == SS_WHITEFRAME || type == SS_BLACKRECT || type == SS_GRAYRECT || type == SS_WHITERECT) {
        auto* f = new QFrame(parent);
        f->setFrameShape(type == SS_ETCHEDHORZ ? QFrame::HLine : type == SS_ETCHEDVERT ? QFrame::VLine : QFrame::Box);
        f->setFrameShadow(type <= SS_WHITERECT || type >= SS_ETCHEDHORZ ? QFrame::Sunken : QFrame::Plain);
        return f;
    }
    auto* l = new ClickLabel(wnd->m_hWnd, parent);
    l->setText(StaticCaption(ToQ(cs.lpszName), style));
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(type != SS_LEFTNOWORDWRAP && type != SS_SIMPLE);
    l->setAlignment((type == SS_CENTER ? Qt::AlignHCenter : type == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft) |
                    (style & SS_CENTERIMAGE ? Qt::AlignVCenter : Qt::AlignTop));
    if (style & SS_SUNKEN) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return l;
}

// ---- combo boxes -----------------------------------------------------------------------------

int SortedPosition(const QStringList& items, const QString& text)
{
    auto it = std::upper_bound(items.begin(), items.end(), text,
                               [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return static_cast<int>(it - items.begin());
}

int FindPrefix(const QStringList& items, int start, const QString& text, bool exact)
{
    const int n = static_cast<int>(items.size());
    for (int k = 0; k < n; ++k) {
        const int i = (start + 1 + k) % n;
        const QString& item = items[i];
        if (exact ? item.compare(text, Qt::CaseInsensitive) == 0 : item.startsWith(text, Qt::CaseInsensitive)) return i;
    }
    return -1;
}

LRESULT ComboProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled)
{
    auto* c = ControlWidget<QComboBox>(wnd);
    *handled = true;
    if (!c) { *handled = false; return 0; }
    const QSignalBlocker block(c);
    QStringList items;
    for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
    const auto text = [&] { return ToQ(reinterpret_cast<const char*>(lParam)); };
    const int index = static_cast<int>(wParam);
    switch (message) {
    case CB_ADDSTRING: {
        const int at = (StyleOf(wnd) & CBS_SORT) ? SortedPosition(items, text()) : c->count();
        c->insertItem(at, text());
        if (c->currentIndex() >= 0 && c->count() == 1) c->setCurrentIndex(-1);
        return at;
    }
    case CB_INSERTSTRING: {
        const int at = index < 0 || index > c->count() ? c->count() : index;
        c->insertItem(at, text());
        if (c->count() == 1) c->setCurrentIndex(-1);
        return at;
    }
    case CB_DELETESTRING:
        if (index < 0 || index >= c->count()) return CB_ERR;
        c->removeItem(index);
        return c->count();
    case CB_RESETCONTENT: c->clear(); return 0;
    case CB_GETCOUNT: return c->count();
    case CB_GETCURSEL: return c->currentIndex();
    case CB_SETCURSEL:
        if (index < 0 || index >= c->count()) { c->setCurrentIndex(-1); return CB_ERR; }
        c->setCurrentIndex(index);
        return index;
    case CB_GETLBTEXTLEN: return index >= 0 && index < c->count() ? c->itemText(index).toUtf8().size() : CB_ERR;
    case CB_GETLBTEXT: {
        if (index < 0 || index >= c->count()) return CB_ERR;
        const QByteArray bytes = c->itemText(index).toUtf8();
        std::memcpy(reinterpret_cast<char*>(lParam), bytes.constData(), static_cast<size_t>(bytes.size()) + 1);
        return bytes.size();
    }
    case CB_FINDSTRING: return FindPrefix(items, index, text(), false);
    case CB_FINDSTRINGEXACT: return FindPrefix(items, index, text(), true);
    case CB_SELECTSTRING: {
        const int found = FindPrefix(items, index, text(), false);
        if (found >= 0) c->setCurrentIndex(found);
        return found;
    }
    case CB_GETITEMDATA: return index >= 0 && index < c->count() ? static_cast<LRESULT>(c->itemData(index).toLongLong()) : CB_ERR;
    case CB_SETITEMDATA:
        if (index < 0 || index >= c->count()) return CB_ERR;
        c->setItemData(index, QVariant::fromValue<qlonglong>(lParam));
        return 0;
    case WM_SETTEXT:
        SetText(wnd, reinterpret_cast<const char*>(lParam));
        if (c->isEditable()) c->setEditText(text());
        return TRUE;
    case WM_GETTEXTLENGTH: return c->currentText().toUtf8().size();
    case WM_GETTEXT: return CopyOut(FromQ(c->currentText()), wParam, lParam);
    default:
        *handled = false;
        return 0;
    }
}

// The simple style's combo box: its field above a list that is always shown, with no drop
// arrow and nothing to drop down. A click in the list picks the item as a click in the
// drop-down's list does; the items, the selection and the messages are the combo box's own.
class SimpleCombo : public QComboBox {
public:
    explicit SimpleCombo(QWidget* parent) : QComboBox(parent), m_list(new QListView(this))
    {
        setEditable(true);
        m_list->setModel(model());
        m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_list->setFocusPolicy(Qt::NoFocus);
        QObject::connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) {
            setCurrentIndex(index.row());
            emit activated(index.row());
        });
        QObject::connect(this, qOverload<int>(&QComboBox::currentIndexChanged), m_list,
                         [this](int row) { m_list->setCurrentIndex(model()->index(row, 0)); });
    }
    void showPopup() override {}
    // The field's part of the control, at the top.
    QRect FieldRect() const { return QRect(0, 0, width(), std::min(height(), fontMetrics().height() + 2 * FrameWidth() + 4)); }
    QListView* List() const { return m_list; }

protected:
    bool event(QEvent* e) override
    {
        const bool result = QComboBox::event(e);
        switch (e->type()) {
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Polish:
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::LayoutRequest: Place(); break;
        default: break;
        }
        return result;
    }
    void paintEvent(QPaintEvent*) override
    {
        // Only the field's sunken frame: the list paints itself below it.
        QStylePainter painter(this);
        QStyleOptionFrame option;
        option.initFrom(this);
        option.rect = FieldRect();
        option.lineWidth = FrameWidth();
        option.state |= QStyle::State_Sunken;
        painter.drawPrimitive(QStyle::PE_PanelLineEdit, option);
    }

private:
    // The field fills the top row across, where the drop-down styles keep room for their arrow;
    // the list takes the rest.
    void Place()
    {
        const QRect field = FieldRect();
        const int frame = FrameWidth();
        if (QLineEdit* edit = lineEdit()) edit->setGeometry(field.adjusted(frame + 1, frame, -frame - 1, -frame));
        m_list->setGeometry(0, field.height(), width(), std::max(0, height() - field.height()));
        m_list->setVisible(height() > field.height());
    }
    int FrameWidth() const
    {
        QStyleOptionFrame option;
        option.initFrom(this);
        return style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    }

    QListView* m_list;
};

QWidget* MakeCombo(CWnd* wnd, const CREATESTRUCT& cs, QWidget* parent)
{
    const HWND h = wnd->m_hWnd;
    const DWORD type = static_cast<DWORD>(cs.style) & 0x3;
    QComboBox* c = type == CBS_SIMPLE ? new SimpleCombo(parent) : new QComboBox(parent);
    c->setEditable(type != CBS_DROPDOWNLIST);
    c->setInsertPolicy(QComboBox::NoInsert);
    QObject::connect(c, qOverload<int>(&QComboBox::activated), c, [h](int) { AfxNotifyCommand(h, CBN_SELCHANGE); });
    if (c->lineEdit())
        QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c, [h] { AfxNotifyCommand(h, CBN_EDITCHANGE); });
    return c;
}

// ---- list boxes ------------------------------------------------------------------------------

LRESULT ListBoxProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled)
{
    auto* l = ControlWidget<QListWidget>(wnd);
    *handled = true;
    if (!l) { *handled = false; return 0; }
    const QSignalBlocker block(l);
    const int index = static_cast<int>(wParam);
    const auto text = [&] { return ToQ(reinterpret_cast<const char*>(lParam)); };
    const bool multiple = l->selectionMode() == QAbstractItemView::MultiSelection || l->selectionMode() == QAbstractItemView::ExtendedSelection;
    switch (message) {
    case LB_ADDSTRING: {
        QStringList items;
        for (int i = 0; i < l->count(); ++i) items << l->item(i)->text();
        const int at = (StyleOf(wnd) & LBS_SORT) ? SortedPosition(items, text()) : l->count();
        l->insertItem(at, text());
        return at;
    }
    case LB_INSERTSTRING: {
        const int at = index < 0 || index > l->count() ? l->count() : index;
        l->insertItem(at, text());
        return at;
    }
    case LB_DELETESTRING:
        if (index < 0 || index >= l->count()) return LB_ERR;
        delete l->takeItem(index);
        return l->count();
    case LB_RESETCONTENT: l->clear(); return 0;
    case LB_GETCOUNT: return l->count();
    case LB_GETCURSEL:
        if (multiple) return l->currentRow();
        return l->selectedItems().isEmpty() ? LB_ERR : l->row(l->selectedItems().front());
    case LB_SETCURSEL:
        if (index < 0 || index >= l->count()) { l->clearSelection(); return index == -1 ? 0 : LB_ERR; }
        l->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        return index;
    case LB_GETSEL: return index >= 0 && index < l->count() && l->item(index)->isSelected() ? 1 : 0;
    case LB_SETSEL: {
        const int at = static_cast<int>(lParam);
        for (int i = 0; i < l->count(); ++i)
            if (at == -1 || i == at) l->item(i)->setSelected(wParam != 0);
        return 0;
    }
    case LB_GETSELCOUNT: return multiple ? static_cast<LRESULT>(l->selectedItems().size()) : LB_ERR;
    case LB_GETTEXTLEN: return index >= 0 && index < l->count() ? l->item(index)->text().toUtf8().size() : LB_ERR;
    case LB_GETTEXT: {
        if (index < 0 || index >= l->count()) return LB_ERR;
        const QByteArray bytes = l->item(index)->text().toUtf8();
        std::memcpy(reinterpret_cast<char*>(lParam), bytes.constData(), static_cast<size_t>(bytes.size()) + 1);
        return bytes.size();
    }
    case LB_GETITEMDATA: return index >= 0 && index < l->count() ? static_cast<LRESULT>(l->item(index)->data(Qt::UserRole).toLongLong()) : LB_ERR;
    case LB_SETITEMDATA:
        if (index < 0 || index >= l->count()) return LB_ERR;
        l->item(index)->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(lParam));
        return 0;
    default:
        *handled = false;
        return 0;
    }
}

QWidget* MakeListBox(CWnd* wnd, const CREATESTRUCT& cs, QWidget* parent)
{
    const HWND h = wnd->m_hWnd;
    const DWORD style = static_cast<DWORD>(cs.style);
    auto* l = new QListWidget(parent);
    l->setSelectionMode(style & LBS_NOSEL ? QAbstractItemView::NoSelection
                        : style & LBS_EXTENDEDSEL ? QAbstractItemView::ExtendedSelection
                        : style & LBS_MULTIPLESEL ? QAbstractItemView::MultiSelection
                                                  : QAbstractItemView::SingleSelection);
    QObject::connect(l, &QListWidget::itemSelectionChanged, l, [h] {
        if (StyleOf(CWnd::FromHandle(h)) & LBS_NOTIFY) AfxNotifyCommand(h, LBN_SELCHANGE);
    });
    QObject::connect(l, &QListWidget::itemDoubleClicked, l, [h] {
        if (StyleOf(CWnd::FromHandle(h)) & LBS_NOTIFY) AfxNotifyCommand(h, LBN_DBLCLK);
    });
    return l;
}

// ---- scroll bars and sliders -----------------------------------------------------------------

int ActionCode(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    case QAbstractSlider::SliderMove: return SB_THUMBTRACK;
    default: return -1;
    }
}

// Scroll bars and sliders tell the parent after they moved, so that the parent reads the new
// position; a drag ends with the thumb's position and the end of the scroll.
void ConnectSlider(QAbstractSlider* s, HWND h, bool vertical)
{
    auto pending = std::make_shared<int>(-1);
    QObject::connect(s, &QAbstractSlider::actionTriggered, s, [pending](int action) { *pending = ActionCode(action); });
    QObject::connect(s, &QAbstractSlider::valueChanged, s, [s, h, vertical, pending](int value) {
        const int code = s->isSliderDown() ? SB_THUMBTRACK : (*pending >= 0 ? *pending : SB_THUMBPOSITION);
        *pending = -1;
        SendScroll(h, vertical, code, value);
        if (!s->isSliderDown()) SendScroll(h, vertical, SB_ENDSCROLL, value);
    });
    QObject::connect(s, &QAbstractSlider::sliderReleased, s, [s, h, vertical] {
        SendScroll(h, vertical, SB_THUMBPOSITION, s->value());
        SendScroll(h, vertical, SB_ENDSCROLL, s->value());
    });
}

// A trackbar. Before it paints it asks its own window whether it draws itself (the reflected
// NM_CUSTOMDRAW of a Windows trackbar); a window that answers the first stage with
// CDRF_NOTIFYITEMDRAW is asked again for the tics, the channel and the thumb, on one memory
// bitmap, and whatever part it skips is left to the style.
class Trackbar : public QSlider {
public:
    Trackbar(HWND hwnd, Qt::Orientation orientation, QWidget* parent) : QSlider(orientation, parent), m_hwnd(hwnd) {}

    QRect PartRect(QStyle::SubControl part) const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_Slider, &option, part, this);
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        CWnd* wnd = CWnd::FromHandle(m_hwnd);
        if (wnd && width() > 0 && height() > 0 && CustomDraw(wnd)) return;
        if (!(StyleOf(wnd) & TBS_ENABLESELRANGE)) {
            QSlider::paintEvent(e);
            return;
        }
        // With a selection range the channel is drawn wider and the range is filled in it, under
        // the thumb, as the Windows trackbar shows it.
        QPainter p(this);
        QStyleOptionSlider option;
        initStyleOption(&option);
        option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderTickmarks;
        style()->drawComplexControl(QStyle::CC_Slider, &option, &p, this);
        DrawSelection(p, option);
        option.subControls = QStyle::SC_SliderHandle;
        style()->drawComplexControl(QStyle::CC_Slider, &option, &p, this);
    }

private:
    static RECT ToRect(const QRect& r) { return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }

    // The channel, 8 pixels across, sunken and white, with the range from TBM_SETSEL filled in
    // the highlight colour between the thumb's centres at its two ends.
    void DrawSelection(QPainter& p, const QStyleOptionSlider& option)
    {
        const bool horizontal = orientation() == Qt::Horizontal;
        const QRect groove = PartRect(QStyle::SC_SliderGroove), handle = PartRect(QStyle::SC_SliderHandle);
        const int thumb = horizontal ? handle.width() : handle.height();
        const int length = horizontal ? groove.width() : groove.height();
        const int across = 8;
        const int centre = horizontal ? handle.center().y() : handle.center().x();
        const QRect channel = horizontal ? QRect(groove.left(), centre - across / 2, groove.width(), across)
                                         : QRect(centre - across / 2, groove.top(), across, groove.height());
        qDrawWinPanel(&p, channel, option.palette, true, &option.palette.brush(QPalette::Base));
        const int low = std::clamp(property("vxSelStart").toInt(), minimum(), maximum());
        const int high = std::clamp(property("vxSelEnd").toInt(), minimum(), maximum());
        if (high <= low) return;
        const auto at = [&](int value) {
            return (horizontal ? groove.left() : groove.top()) + thumb / 2 +
                   QStyle::sliderPositionFromValue(minimum(), maximum(), value, std::max(length - thumb, 0), option.upsideDown);
        };
        const int a = std::min(at(low), at(high)), b = std::max(at(low), at(high));
        const QRect inner = channel.adjusted(2, 2, -2, -2);
        const QRect range = horizontal ? QRect(a, inner.top(), b - a + 1, inner.height()) : QRect(inner.left(), a, inner.width(), b - a + 1);
        p.fillRect(range, option.palette.brush(QPalette::Highlight));
    }

    bool CustomDraw(CWnd* wnd)
    {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&dc, width(), height());
        CBitmap* old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, width(), height(), GetSysColor(COLOR_BTNFACE));
        NMCUSTOMDRAW cd;
        cd.hdr.hwndFrom = m_hwnd;
        cd.hdr.idFrom = static_cast<UINT_PTR>(wnd->GetDlgCtrlID());
        cd.hdr.code = NM_CUSTOMDRAW;
        cd.hdc = dc.m_hDC;
        cd.rc = RECT{0, 0, width(), height()};
        cd.dwDrawStage = CDDS_PREPAINT;
        const LRESULT answer = wnd->SendMessage(OCM_NOTIFY, cd.hdr.idFrom, reinterpret_cast<LPARAM>(&cd));
        if (!(answer & CDRF_NOTIFYITEMDRAW) || !::IsWindow(m_hwnd)) {
            dc.SelectObject(old);
            return false;
        }
        const struct { DWORD item; QStyle::SubControl part; } parts[] = {
            {TBCD_TICS, QStyle::SC_SliderTickmarks}, {TBCD_CHANNEL, QStyle::SC_SliderGroove}, {TBCD_THUMB, QStyle::SC_SliderHandle}};
        for (const auto& part : parts) {
            cd.dwDrawStage = CDDS_ITEMPREPAINT;
            cd.dwItemSpec = part.item;
            cd.rc = part.item == TBCD_TICS ? RECT{0, 0, width(), height()} : ToRect(PartRect(part.part));
            cd.uItemState = isSliderDown() ? 0x1 : 0; // CDIS_SELECTED
            const LRESULT r = wnd->SendMessage(OCM_NOTIFY, cd.hdr.idFrom, reinterpret_cast<LPARAM>(&cd));
            if (!::IsWindow(m_hwnd)) return true;
            if (r & CDRF_SKIPDEFAULT) continue;
            // The style draws the part on the same pixels.
            if (CBitmap* current = dc.GetCurrentBitmap(); current && BitmapOf(current->m_hObject)) {
                dc.Impl()->EndPainter();
                QPainter p(&BitmapOf(current->m_hObject)->image);
                QStyleOptionSlider option;
                initStyleOption(&option);
                option.subControls = part.part;
                style()->drawComplexControl(QStyle::CC_Slider, &option, &p, this);
            }
        }
        dc.Impl()->EndPainter();
        CBitmap* shown = dc.GetCurrentBitmap();
        if (GdiBitmap* b = shown ? BitmapOf(shown->m_hObject) : nullptr) {
            QPainter p(this);
            p.drawImage(0, 0, b->image);
        }
        dc.SelectObject(old);
        return true;
    }

    HWND m_hwnd;
};

LRESULT SliderProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled)
{
    auto* s = ControlWidget<QAbstractSlider>(wnd);
    *handled = true;
    if (!s) { *handled = false; return 0; }
    const QSignalBlocker block(s);
    switch (message) {
    case TBM_GETPOS: return s->value();
    case TBM_GETRANGEMIN: return s->minimum();
    case TBM_GETRANGEMAX: return s->maximum();
    case TBM_SETPOS: s->setValue(static_cast<int>(lParam)); return 0;
    case TBM_SETRANGE: s->setRange(LOWORD(static_cast<DWORD>(lParam)), HIWORD(static_cast<DWORD>(lParam))); return 0;
    case TBM_SETRANGEMIN: s->setMinimum(static_cast<int>(lParam)); return 0;
    case TBM_SETRANGEMAX: s->setMaximum(static_cast<int>(lParam)); return 0;
    case TBM_SETTICFREQ:
        if (auto* q = qobject_cast<QSlider*>(s)) q->setTickInterval(static_cast<int>(wParam));
        return 0;
    case TBM_SETTIC:
        // The picture of the slider shows its own tick marks; the values are kept for it.
        s->setProperty("vxTic", static_cast<int>(lParam));
        return TRUE;
    case TBM_SETSEL:
        s->setProperty("vxSelStart", static_cast<int>(LOWORD(static_cast<DWORD>(lParam))));
        s->setProperty("vxSelEnd", static_cast<int>(HIWORD(static_cast<DWORD>(lParam))));
        if (wParam) s->update();
        return 0;
    case TBM_GETTHUMBRECT:
    case TBM_GETCHANNELRECT:
        if (auto* t = dynamic_cast<Trackbar*>(s); t && lParam) {
            const QRect r = t->PartRect(message == TBM_GETTHUMBRECT ? QStyle::SC_SliderHandle : QStyle::SC_SliderGroove);
            *reinterpret_cast<RECT*>(lParam) = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        }
        return 0;
    case TBM_SETPAGESIZE: { const int old = s->pageStep(); s->setPageStep(static_cast<int>(lParam)); return old; }
    case TBM_SETLINESIZE: { const int old = s->singleStep(); s->setSingleStep(static_cast<int>(lParam)); return old; }
    default:
        *handled = false;
        return 0;
    }
}

QWidget* MakeSlider(CWnd* wnd, const CREATESTRUCT& cs, QWidget* parent)
{
    const bool vertical = static_cast<DWORD>(cs.style) & TBS_VERT;
    auto* s = new Trackbar(wnd->m_hWnd, vertical ? Qt::Vertical : Qt::Horizontal, parent);
    s->setRange(0, 100);
    s->setPageStep(20);
    const DWORD style = static_cast<DWORD>(cs.style);
    if ((style & TBS_AUTOTICKS) && !(style & TBS_NOTICKS))
        s->setTickPosition(style & TBS_BOTH ? QSlider::TicksBothSides : style & TBS_TOP ? QSlider::TicksAbove : QSlider::TicksBelow);
    ConnectSlider(s, wnd->m_hWnd, vertical);
    return s;
}

QWidget* MakeScrollBar(CWnd* wnd, const CREATESTRUCT& cs, QWidget* parent)
{
    const bool vertical = static_cast<DWORD>(cs.style) & SBS_VERT;
    auto* s = new QScrollBar(vertical ? Qt::Vertical : Qt::Horizontal, parent);
    s->setRange(0, 0);
    ConnectSlider(s, wnd->m_hWnd, vertical);
    return s;
}

// ---- spin buttons ----------------------------------------------------------------------------

class Spin : public QWidget {
public:
    Spin(HWND hwnd, bool horizontal, QWidget* parent) : QWidget(parent), m_hwnd(hwnd)
    {
        auto* up = new QToolButton(this);
        auto* down = new QToolButton(this);
        up->setArrowType(horizontal ? Qt::RightArrow : Qt::UpArrow);
        down->setArrowType(horizontal ? Qt::LeftArrow : Qt::DownArrow);
        up->setAutoRepeat(true);
        down->setAutoRepeat(true);
        QBoxLayout* layout = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(this)) : new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        if (horizontal) { layout->addWidget(down); layout->addWidget(up); }
        else { layout->addWidget(up); layout->addWidget(down); }
        connect(up, &QToolButton::clicked, this, [this] { Step(true); });
        connect(down, &QToolButton::clicked, this, [this] { Step(false); });
    }
    int lower = 100, upper = 0, pos = 0;
    HWND buddy = nullptr;

    void ShowInBuddy()
    {
        CWnd* b = CWnd::FromHandle(buddy);
        if (b && (StyleOf(CWnd::FromHandle(m_hwnd)) & UDS_SETBUDDYINT)) b->SetWindowText(std::to_string(pos));
    }
    // The buddy's number is the position when it is a valid one.
    void ReadBuddy()
    {
        CWnd* b = CWnd::FromHandle(buddy);
        if (!b || !(StyleOf(CWnd::FromHandle(m_hwnd)) & UDS_SETBUDDYINT)) return;
        bool ok = false;
        const int v = ToQ(b->GetWindowText()).trimmed().toInt(&ok);
        if (ok && v >= std::min(lower, upper) && v <= std::max(lower, upper)) pos = v;
    }
    // The up arrow moves towards the upper end of the range (which may be the smaller number).
    void Step(bool upArrow)
    {
        ReadBuddy();
        const int direction = upper >= lower ? 1 : -1;
        const int delta = upArrow ? direction : -direction;
        NMUPDOWN nm;
        nm.iPos = pos;
        nm.iDelta = delta;
        if (AfxNotifyParent(m_hwnd, &nm.hdr, UDN_DELTAPOS) != 0) return; // the parent refused
        const int lo = std::min(lower, upper), hi = std::max(lower, upper);
        int next = pos + nm.iDelta;
        if (next < lo || next > hi) {
            if (StyleOf(CWnd::FromHandle(m_hwnd)) & UDS_WRAP) next = next < lo ? hi : lo;
            else next = std::clamp(next, lo, hi);
        }
        pos = next;
        ShowInBuddy();
        const bool vertical = !(StyleOf(CWnd::FromHandle(m_hwnd)) & UDS_HORZ);
        SendScroll(m_hwnd, vertical, SB_THUMBPOSITION, pos);
        SendScroll(m_hwnd, vertical, SB_ENDSCROLL, pos);
    }

private:
    HWND m_hwnd;
};

void AttachBuddy(CWnd* spinWnd, Spin* spin, HWND buddy)
{
    spin->buddy = buddy;
    CWnd* b = CWnd::FromHandle(buddy);
    if (!b || !b->Impl() || !b->Impl()->outer) return;
    const DWORD style = StyleOf(spinWnd);
    if (!(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) return;
    // The arrows sit inside the buddy's right (or left) edge, which gives up their width.
    QWidget* bw = b->Impl()->outer;
    QWidget* sw = spinWnd->Impl()->outer;
    const int width = std::max(12, sw->width());
    QRect r = bw->geometry();
    if (style & UDS_ALIGNRIGHT) {
        sw->setGeometry(r.right() + 1 - width, r.top(), width, r.height());
        bw->setGeometry(r.left(), r.top(), r.width() - width, r.height());
    } else {
        sw->setGeometry(r.left(), r.top(), width, r.height());
        bw->setGeometry(r.left() + width, r.top(), r.width() - width, r.height());
    }
}

LRESULT SpinProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled)
{
    auto* s = dynamic_cast<Spin*>(wnd->Impl() ? wnd->Impl()->client.data() : nullptr);
    *handled = true;
    if (!s) { *handled = false; return 0; }
    switch (message) {
    case UDM_SETRANGE:
        s->upper = static_cast<short>(LOWORD(static_cast<DWORD>(lParam)));
        s->lower = static_cast<short>(HIWORD(static_cast<DWORD>(lParam)));
        return 0;
    case UDM_SETRANGE32:
        s->lower = static_cast<int>(wParam);
        s->upper = static_cast<int>(lParam);
        return 0;
    case UDM_GETRANGE:
        return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(s->upper), static_cast<WORD>(s->lower)));
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        const int old = s->pos;
        s->pos = std::clamp(static_cast<int>(message == UDM_SETPOS ? static_cast<short>(LOWORD(static_cast<DWORD>(lParam))) : lParam),
                            std::min(s->lower, s->upper), std::max(s->lower, s->upper));
        s->ShowInBuddy();
        return old;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32:
        s->ReadBuddy();
        return s->pos;
    case UDM_SETBUDDY: {
        const HWND old = s->buddy;
        AttachBuddy(wnd, s, reinterpret_cast<HWND>(wParam));
        return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(s->buddy);
    default:
        *handled = false;
        return 0;
    }
}

QWidget* MakeSpin(CWnd* wnd, const CREATESTRUCT& cs, QWidget* parent)
{
    return new Spin(wnd->m_hWnd, static_cast<DWORD>(cs.style) & UDS_HORZ, parent);
}

// ---- progress bars -----------------------------------------------------------------------------

// A progress bar paints its new position at once, so that a loop that keeps the message loop
// waiting still shows it moving. Painting the window for every step of a loop of short steps
// costs more than the steps, so between such paints, closer than a screen refresh apart, the
// bar only asks to be painted with the rest of the window; so it does while another window
// paints (a strip that renders its frames as it paints them), which no paint may interrupt.
void SetProgressValue(QProgressBar* bar, int value)
{
    using Clock = std::chrono::steady_clock;
    constexpr auto kRefresh = std::chrono::milliseconds(16);
    const auto now = Clock::now();
    const QVariant last = bar->property("vxPainted");
    const bool recent = last.isValid() && now - Clock::time_point(Clock::duration(last.toLongLong())) < kRefresh;
    if (!recent && !AfxIsPainting()) {
        bar->setValue(value);
        bar->setProperty("vxPainted", static_cast<qlonglong>(now.time_since_epoch().count()));
        return;
    }
    bar->setUpdatesEnabled(false);
    bar->setValue(value);
    bar->setUpdatesEnabled(true);  // which asks for the paint
}

LRESULT ProgressProc(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled)
{
    auto* p = ControlWidget<QProgressBar>(wnd);
    *handled = true;
    if (!p) { *handled = false; return 0; }
    const int old = p->value() < p->minimum() ? p->minimum() : p->value();
    switch (message) {
    case PBM_SETRANGE: p->setRange(static_cast<int>(wParam), static_cast<int>(lParam)); return 0;
    case PBM_SETPOS: SetProgressValue(p, std::clamp(static_cast<int>(wParam), p->minimum(), p->maximum())); return old;
    case PBM_DELTAPOS: SetProgressValue(p, std::clamp(old + static_cast<int>(wParam), p->minimum(), p->maximum())); return old;
    case PBM_SETSTEP: { const int prev = p->property("vxStep").isValid() ? p->property("vxStep").toInt() : 10; p->setProperty("vxStep", static_cast<int>(wParam)); return prev; }
    case PBM_STEPIT: {
        const int step = p->property("vxStep").isValid() ? p->property("vxStep").toInt() : 10;
        int next = old + step;
        if (next > p->maximum()) next = p->minimum() + (next - p->maximum()); // wraps, as on Windows
        SetProgressValue(p, next);
        return old;
    }
    case PBM_GETPOS: return old;
    default:
        *handled = false;
        return 0;
    }
}

QWidget* MakeProgress(CWnd*, const CREATESTRUCT& cs, QWidget* parent)
{
    auto* p = new QProgressBar(parent);
    p->setOrientation(static_cast<DWORD>(cs.style) & PBS_VERTICAL ? Qt::Vertical : Qt::Horizontal);
    p->setRange(0, 100);
    p->setValue(0);
    p->setTextVisible(false);
    return p;
}

// ---- tabs, trees and list views ----------------------------------------------------------------

QWidget* MakeTab(CWnd* wnd, const CREATESTRUCT&, QWidget* parent)
{
    const HWND h = wnd->m_hWnd;
    auto* t = new QTabBar(parent);
    t->setExpanding(false);
    t->setDrawBase(true);
    QObject::connect(t, &QTabBar::currentChanged, t, [h](int) {
        NMHDR nm;
        AfxNotifyParent(h, &nm, TCN_SELCHANGE);
    });
    return t;
}

QWidget* MakeListView(CWnd* wnd, const CREATESTRUCT& cs, QWidget* parent)
{
    const HWND h = wnd->m_hWnd;
    const DWORD style = static_cast<DWORD>(cs.style);
    QAbstractItemView* view = nullptr;
    if ((style & LVS_TYPEMASK) == LVS_REPORT) {
        auto* t = new QTreeWidget(parent);
        t->setRootIsDecorated(false);
        t->setColumnCount(0);
        t->setHeaderHidden(style & LVS_NOCOLUMNHEADER);
        view = t;
    } else {
        auto* l = new QListWidget(parent);
        if ((style & LVS_TYPEMASK) == LVS_ICON) {
            l->setViewMode(QListView::IconMode);
            l->setResizeMode(QListView::Adjust);
            l->setMovement(QListView::Static);
        }
        view = l;
    }
    view->setSelectionMode(style & LVS_SINGLESEL ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* model = view->model();
    // A change of selection tells the parent of each item whose state changed.
    auto lastSelection = std::make_shared<std::vector<int>>();
    auto notify = [h, view, lastSelection] {
        std::vector<int> now;
        for (const QModelIndex& i : view->selectionModel()->selectedRows()) now.push_back(i.row());
        std::sort(now.begin(), now.end());
        std::vector<int> changed;
        std::set_symmetric_difference(now.begin(), now.end(), lastSelection->begin(), lastSelection->end(), std::back_inserter(changed));
        const std::vector<int> before = *lastSelection;
        *lastSelection = now;
        for (int row : changed) {
            NMLISTVIEW nm;
            nm.iItem = row;
            nm.uChanged = LVIF_STATE;
            const bool selected = std::binary_search(now.begin(), now.end(), row);
            nm.uNewState = selected ? LVIS_SELECTED : 0;
            nm.uOldState = selected ? 0 : LVIS_SELECTED;
            AfxNotifyParent(h, &nm.hdr, LVN_ITEMCHANGED);
        }
    };
    QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, view, notify);
    QObject::connect(model, &QAbstractItemModel::modelReset, view, [lastSelection] { lastSelection->clear(); });
    QObject::connect(view, &QAbstractItemView::doubleClicked, view, [h](const QModelIndex& i) {
        NMLISTVIEW nm;
        nm.iItem = i.row();
        AfxNotifyParent(h, &nm.hdr, NM_DBLCLK);
    });
    QObject::connect(view, &QAbstractItemView::clicked, view, [h](const QModelIndex& i) {
        NMLISTVIEW nm;
        nm.iItem = i.row();
        AfxNotifyParent(h, &nm.hdr, NM_CLICK);
    });
    return view;
}

struct ControlClass {
    const char* name;
    QWidget* (*make)(CWnd*, const CREATESTRUCT&, QWidget*);
    ClassProc proc;
    bool wantsKeys;
};

const ControlClass* FindClass(const std::string& name)
{
    static const ControlClass classes[] = {
        {WC_BUTTON, MakeButton, ButtonProc, false},
        {WC_EDIT, MakeEdit, EditProc, true},
        {WC_STATIC, MakeStatic, StaticProc, false},
        {WC_COMBOBOX, MakeCombo, ComboProc, true},
        {WC_LISTBOX, MakeListBox, ListBoxProc, true},
        {WC_SCROLLBAR, MakeScrollBar, SliderProc, false},
        {TRACKBAR_CLASS, MakeSlider, SliderProc, false},
        {UPDOWN_CLASS, MakeSpin, SpinProc, false},
        {PROGRESS_CLASS, MakeProgress, ProgressProc, false},
        {WC_TABCONTROL, MakeTab, GenericTextProc, false},
        {DATETIMEPICK_CLASS, MakeDateTimePicker, DateTimePickerProc, false},
        {MONTHCAL_CLASS, MakeMonthCalendar, MonthCalendarProc, false},
        {WC_TREEVIEW, MakeTree, TreeProc, true},
        {WC_LISTVIEW, MakeListView, GenericTextProc, true},
    };
    for (const ControlClass& c : classes)
        if (QString::fromLatin1(c.name).compare(ToQ(name), Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

} // namespace

// The text of a control's window, kept through WM_SETTEXT for the widget kinds that show none.
LRESULT GenericTextProc(CWnd* wnd, UINT message, WPARAM, LPARAM lParam, bool* handled)
{
    *handled = false;
    if (message == WM_SETTEXT) SetText(wnd, reinterpret_cast<const char*>(lParam));
    return 0;
}

void AfxNotifyCommand(HWND control, UINT code)
{
    CWnd* c = CWnd::FromHandle(control);
    CWnd* parent = c ? c->GetParent() : nullptr;
    if (parent)
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(c->GetDlgCtrlID(), static_cast<int>(code)), reinterpret_cast<LPARAM>(control));
}

LRESULT AfxNotifyParent(HWND control, NMHDR* header, UINT code)
{
    CWnd* c = CWnd::FromHandle(control);
    CWnd* parent = c ? c->GetParent() : nullptr;
    if (!parent || !header) return 0;
    header->hwndFrom = control;
    header->idFrom = static_cast<UINT_PTR>(c->GetDlgCtrlID());
    header->code = code;
    return parent->SendMessage(WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

QWidget* AfxCreateControlWidget(CWnd* wnd, const CREATESTRUCT& cs, QWidget* parent)
{
    const std::string name = cs.lpszClass ? cs.lpszClass : "";
    const ControlClass* c = FindClass(name);
    bool superclass = false;
    if (!c) {
        // A class registered on a standard control takes that control's widget and handling.
        WNDCLASS wc;
        if (GetClassInfo(nullptr, name.c_str(), &wc) && !wc.lpszBaseClass.empty()) c = FindClass(wc.lpszBaseClass);
        superclass = c != nullptr;
    }
    if (!c) return nullptr;
    QWidget* w = c->make(wnd, cs, parent);
    wnd->Impl()->classProc = c->proc;
    wnd->Impl()->className = superclass ? name : std::string(c->name);
    const bool wantsReturn = (static_cast<DWORD>(cs.style) & ES_WANTRETURN) && std::string(c->name) == WC_EDIT;
    w->installEventFilter(new ControlKeys(wnd->m_hWnd, wantsReturn, w));
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(new ControlKeys(wnd->m_hWnd, false, combo));
    // A control outside the tab order still takes the keyboard when clicked, except a scroll bar:
    // one without WS_TABSTOP never takes it, as on Windows. A scroll bar that took it would
    // also pass each notch of the wheel on to its parent, which the wheel under the pointer
    // already reaches: a list scrolled by its arrows would then move two rows per notch.
    if (!(static_cast<DWORD>(cs.style) & WS_TABSTOP) && !c->wantsKeys)
        w->setFocusPolicy(std::string(c->name) == WC_SCROLLBAR ? Qt::NoFocus : Qt::ClickFocus);
    // A plain static without SS_NOTIFY is transparent to the mouse: presses reach whatever lies
    // below it, as where a static answers every hit test with HTTRANSPARENT. Classes built on
    // the static do their own mouse work and keep it.
    if (!superclass && std::string(c->name) == WC_STATIC && !(static_cast<DWORD>(cs.style) & SS_NOTIFY)) {
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
        w->installEventFilter(new StaticHostFilter(w));
    }
    if (std::string(c->name) == UPDOWN_CLASS && (static_cast<DWORD>(cs.style) & UDS_AUTOBUDDY) && parent) {
        // The buddy is the control made just before.
        CWnd* buddy = nullptr;
        for (QObject* o : parent->children()) {
            auto* sibling = qobject_cast<QWidget*>(o);
            if (!sibling || sibling == w) continue;
            if (CWnd* cw = AfxWndOfWidget(sibling); cw && cw != wnd && cw->GetParent() && cw->Impl() && cw->Impl()->outer == sibling) buddy = cw;
        }
        static_cast<Spin*>(w)->buddy = buddy ? buddy->m_hWnd : nullptr;
    }
    return w;
}

// Aligns an auto-buddy spin once it has its size (called after creation).
void AfxAlignSpin(CWnd* wnd)
{
    auto* s = dynamic_cast<Spin*>(wnd && wnd->Impl() ? wnd->Impl()->client.data() : nullptr);
    if (s && s->buddy) AttachBuddy(wnd, s, s->buddy);
}

void AfxRouteControlInput(CWnd* wnd)
{
    CWndImpl* d = wnd ? wnd->Impl() : nullptr;
    if (!d || !d->client || d->routedInput || !d->classProc) return;
    d->routedInput = true;
    d->client->setMouseTracking(true);
    d->client->installEventFilter(new RoutedInput(wnd->m_hWnd, d->client));
}
