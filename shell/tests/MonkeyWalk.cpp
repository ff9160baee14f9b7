#include "shell/tests/MonkeyWalk.h"

#include "geometry/FileVersion.h"
#include "geometry/StatusProgress.h"
#include "gif/ModemPreviewDlg.h"
#include "gif/RenderProgressDlg.h"
#include "model/Scene.h"
#include "paint/PainterFilter.h"
#include "panels/AttributePanel.h"
#include "platform/Archive.h"
#include "platform/Dialog.h"
#include "platform/FrameWnd.h"
#include "platform/MemFile.h"
#include "platform/Menu.h"
#include "platform/Messages.h"
#include "platform/ModalScript.h"
#include "platform/QueueLoops.h"
#include "platform/ResourceScript.h"
#include "platform/Shell.h"
#include "platform/StartProgram.h"
#include "platform/TimerClock.h"
#include "platform/WndImpl.h"
#include "platform/tests/ChildProcess.h"
#include "shell/MainFrm.h"
#include "shell/ScreenRecording.h"
#include "shell/VexaloomApp.h"
#include "shell/tests/MonkeyCheck.h"
#include "shell/tests/MonkeyIdle.h"
#include "shell/tests/ProgramRun.h"
#include "tools/ToolPaletteDlg.h"
#include "tools/ToolWindows.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabBar>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest/QTest>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cxxabi.h>
#include <execinfo.h>
#include <limits>
#include <map>
#include <memory>
#include <pthread.h>
#include <random>
#include <set>
#include <sstream>
#include <thread>
#include <typeinfo>
#include <unistd.h>

extern "C" void __sanitizer_print_stack_trace() __attribute__((weak));

namespace {

using Clock = std::chrono::steady_clock;

// ---- the step's line ---------------------------------------------------------------------------

// "verb key=value key=\"value with spaces\"": the verb and the named fields.
struct Line {
    std::string verb;
    std::map<std::string, std::string> fields;
    std::string Get(const std::string& key) const
    {
        auto it = fields.find(key);
        return it == fields.end() ? std::string() : it->second;
    }
    int Int(const std::string& key) const { return std::atoi(Get(key).c_str()); }
    std::pair<int, int> Pair(const std::string& key) const
    {
        const std::string v = Get(key);
        const size_t comma = v.find(',');
        if (comma == std::string::npos) return {500, 500};
        return {std::atoi(v.substr(0, comma).c_str()), std::atoi(v.substr(comma + 1).c_str())};
    }
};

Line Parse(const std::string& text)
{
    Line line;
    size_t i = 0;
    auto skip = [&] {
        while (i < text.size() && text[i] == ' ') ++i;
    };
    skip();
    while (i < text.size() && text[i] != ' ') line.verb += text[i++];
    for (;;) {
        skip();
        if (i >= text.size()) break;
        std::string key;
        while (i < text.size() && text[i] != '=' && text[i] != ' ') key += text[i++];
        if (i >= text.size() || text[i] != '=') continue;
        ++i;
        std::string value;
        if (i < text.size() && text[i] == '"') {
            ++i;
            while (i < text.size() && text[i] != '"') {
                if (text[i] == '\\' && i + 1 < text.size()) ++i;
                value += text[i++];
            }
            ++i;
        } else {
            while (i < text.size() && text[i] != ' ') value += text[i++];
        }
        line.fields[key] = value;
    }
    return line;
}

std::string Quote(const std::string& s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
    }
    return out + "\"";
}

std::string Clean(const QString& text)
{
    QString t = text;
    const int tab = t.indexOf('\t');
    if (tab >= 0) t = t.left(tab);
    t.remove('&');
    return t.trimmed().toStdString();
}

std::string TypeName(const void* object, const std::type_info& type)
{
    (void)object;
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : type.name();
    std::free(name);
    return out;
}

std::string TypeOf(CWnd* w) { return TypeName(w, typeid(*w)); }

// ---- what the program holds --------------------------------------------------------------------

QWidget* OuterOf(CWnd* w) { return w && w->Impl() ? w->Impl()->outer.data() : nullptr; }
QWidget* ClientOf(CWnd* w) { return w && w->Impl() ? w->Impl()->client.data() : nullptr; }

// A control a user clicks or types into: one the toolkit made, or a window of the program's own
// placed in a dialog or page by its id.
bool IsToolkitControl(CWnd* w)
{
    QWidget* c = ClientOf(w);
    return c && (qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c) ||
                 qobject_cast<QAbstractSlider*>(c) || qobject_cast<QAbstractSpinBox*>(c) || qobject_cast<QLabel*>(c) ||
                 qobject_cast<QAbstractItemView*>(c) || qobject_cast<QPlainTextEdit*>(c) || qobject_cast<QTextEdit*>(c) ||
                 qobject_cast<QGroupBox*>(c) || qobject_cast<QTabBar*>(c));
}

bool IsControl(CWnd* w)
{
    if (dynamic_cast<CDialog*>(w) || !ClientOf(w)) return false;
    return IsToolkitControl(w) || (w->GetDlgCtrlID() != 0 && dynamic_cast<CDialog*>(w->GetParent()));
}

CMainFrame* Frame()
{
    auto* app = dynamic_cast<CVexaloomApp*>(AfxGetApp());
    return app ? app->GetMainFrame() : nullptr;
}

// A preview plays: the main window's, or Preview mode's window (Play in Load Sample starts it
// there, and the main window does not count it as its own playing).
bool Playing()
{
    if (Frame() && Frame()->IsPlaying()) return true;
    auto* app = dynamic_cast<CVexaloomApp*>(AfxGetApp());
    auto* preview = app ? dynamic_cast<CModemPreviewDlg*>(app->GetPreviewWindow()) : nullptr;
    return preview && preview->IsPlaying();
}

CAttributePanel* Panel() { return GetToolPaletteWnd() ? GetToolPaletteWnd()->GetAttributePanel() : nullptr; }

// Every control under root, in the order of the windows, skipping the subtree of `skip`.
void Controls(CWnd* root, CWnd* skip, std::vector<CWnd*>& out)
{
    if (!root) return;
    for (CWnd* c : root->GetChildren()) {
        if (c == skip) continue;
        if (IsControl(c)) out.push_back(c);
        Controls(c, skip, out);
    }
}

// Windows of the main frame that are drawn on and clicked in (the canvas, the frame strip, the
// timeline, the rulers): shown, not the toolkit's controls, and with no such window inside. The
// tool palette's controls and pages are walked as controls.
void Surfaces(CWnd* root, std::vector<CWnd*>& out)
{
    if (!root) return;
    for (CWnd* c : root->GetChildren()) {
        if (!c->IsWindowVisible() || IsToolkitControl(c) || c == GetToolPaletteWnd()) continue;
        const size_t before = out.size();
        Surfaces(c, out);
        if (out.size() != before) continue;
        QWidget* w = OuterOf(c);
        if (w && w->width() >= 16 && w->height() >= 16) out.push_back(c);
    }
}

std::string Shortened(const std::string& text)
{
    return text.size() <= 48 ? text : text.substr(0, 45) + "...";
}

// The words a user reads beside a control: its own text, or for a field the label before it.
std::string LabelOf(CWnd* w)
{
    QWidget* c = ClientOf(w);
    const bool field = qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c) || qobject_cast<QAbstractSpinBox*>(c) ||
                       qobject_cast<QAbstractSlider*>(c) || qobject_cast<QPlainTextEdit*>(c);
    if (!field) {
        const std::string own = Clean(QString::fromStdString(w->GetWindowText()));
        if (!own.empty()) return Shortened(own);
    }
    CWnd* parent = w->GetParent();
    if (!parent) return {};
    std::string label;
    for (CWnd* s : parent->GetChildren()) {
        if (s == w) break;
        if (qobject_cast<QLabel*>(ClientOf(s)) || qobject_cast<QGroupBox*>(ClientOf(s))) {
            const std::string t = Clean(QString::fromStdString(s->GetWindowText()));
            if (!t.empty()) label = t;
        }
    }
    return Shortened(label);
}

// A field the user types a value into: a line edit, a spin box, an editable combo box's edit
// or a text box.
bool IsTypingField(CWnd* w)
{
    QWidget* c = ClientOf(w);
    if (auto* combo = qobject_cast<QComboBox*>(c)) return combo->isEditable();
    return qobject_cast<QLineEdit*>(c) || qobject_cast<QAbstractSpinBox*>(c) || qobject_cast<QPlainTextEdit*>(c) ||
           qobject_cast<QTextEdit*>(c);
}

struct MenuCommand {
    std::string path;
};

QMenuBar* MenuBar()
{
    CMainFrame* frame = Frame();
    auto* main = frame ? qobject_cast<QMainWindow*>(OuterOf(frame)) : nullptr;
    return main ? main->menuBar() : nullptr;
}

void CollectMenu(QMenu* menu, const std::string& path, std::vector<MenuCommand>& out)
{
    emit menu->aboutToShow();
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        const std::string name = path + " > " + Clean(a->text());
        if (a->menu()) CollectMenu(a->menu(), name, out);
        else out.push_back({name});
    }
}

std::vector<MenuCommand> MenuCommands()
{
    std::vector<MenuCommand> out;
    QMenuBar* bar = MenuBar();
    if (!bar) return out;
    for (QAction* a : bar->actions()) {
        if (a->isSeparator()) continue;
        if (a->menu()) CollectMenu(a->menu(), Clean(a->text()), out);
        else out.push_back({Clean(a->text())});
    }
    return out;
}

// The key an accelerator entry stands for, as Qt names it ("Ctrl+B", "F10"); empty when the
// keyboard has no such key.
std::string AcceleratorName(const ACCEL& a)
{
    int key = 0;
    const int k = a.key;
    if (!(a.fVirt & FVIRTKEY)) {
        if (k >= 1 && k <= 26) return "Ctrl+" + std::string(1, static_cast<char>('A' + k - 1));
        return QKeySequence(QString(QChar(k))).toString(QKeySequence::PortableText).toStdString();
    }
    if (k >= 'A' && k <= 'Z') key = Qt::Key_A + (k - 'A');
    else if (k >= '0' && k <= '9') key = Qt::Key_0 + (k - '0');
    else if (k >= 0x70 && k <= 0x87) key = Qt::Key_F1 + (k - 0x70);
    else {
        static const std::map<int, int> keys = {
            {0x08, Qt::Key_Backspace}, {0x09, Qt::Key_Tab},    {0x0D, Qt::Key_Return}, {0x1B, Qt::Key_Escape},
            {0x20, Qt::Key_Space},     {0x21, Qt::Key_PageUp}, {0x22, Qt::Key_PageDown}, {0x23, Qt::Key_End},
            {0x24, Qt::Key_Home},      {0x25, Qt::Key_Left},   {0x26, Qt::Key_Up},     {0x27, Qt::Key_Right},
            {0x28, Qt::Key_Down},      {0x2D, Qt::Key_Insert}, {0x2E, Qt::Key_Delete}, {0x6B, Qt::Key_Plus},
            {0x6D, Qt::Key_Minus},     {0xBB, Qt::Key_Equal},  {0xBD, Qt::Key_Minus},  {0xBC, Qt::Key_Comma},
            {0xBE, Qt::Key_Period}};
        auto it = keys.find(k);
        if (it == keys.end()) return {};
        key = it->second;
    }
    Qt::KeyboardModifiers mods;
    if (a.fVirt & FCONTROL) mods |= Qt::ControlModifier;
    if (a.fVirt & FSHIFT) mods |= Qt::ShiftModifier;
    if (a.fVirt & FALT) mods |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(mods, static_cast<Qt::Key>(key))).toString(QKeySequence::PortableText).toStdString();
}

std::vector<std::string> Accelerators(int* entries = nullptr)
{
    std::vector<std::string> out;
    CMainFrame* frame = Frame();
    const std::vector<ACCEL> table = frame ? AcceleratorTableEntries(frame->m_hAccelTable) : std::vector<ACCEL>{};
    if (entries) *entries = static_cast<int>(table.size());
    std::set<std::string> seen;
    for (const ACCEL& a : table) {
        const std::string name = AcceleratorName(a);
        if (!name.empty() && seen.insert(name).second) out.push_back(name);
    }
    return out;
}

std::vector<UINT> DialogTemplates()
{
    std::vector<UINT> out;
    for (UINT id : CResourceScript::DialogIds()) {
        const DialogTemplate* t = CResourceScript::FindDialog(id);
        if (t && !(t->style & WS_CHILD)) out.push_back(id);
    }
    return out;
}

// ---- the modal window up now -------------------------------------------------------------------

QWidget* ModalUp() { return QApplication::activeModalWidget(); }
QMenu* PopupUp() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
// The window the walk's next step answers first: a popup menu, else the modal window.
QWidget* TopUp()
{
    if (QWidget* popup = QApplication::activePopupWidget()) return popup;
    return ModalUp();
}
CDialog* ModalDialog()
{
    QWidget* modal = ModalUp();
    return modal ? dynamic_cast<CDialog*>(AfxWndOfWidget(modal)) : nullptr;
}

// Whether a box or common dialog of the toolkit has been answered and is gone from the screen
// while its loop has not yet returned to the handler that opened it. That handler goes on (and
// may open the next window) only once it has, so a step made meanwhile would find that next
// window up on a fast machine and not yet on a slow one. The program's own windows are no
// dialogs of the toolkit and run loops of their own, which the toolkit does not count; each
// toolkit box, dialog (a file dialog too) or popup menu runs one.
bool ToolkitLoopUnwinding()
{
    int shown = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (qobject_cast<QDialog*>(w) || qobject_cast<QMenu*>(w))) ++shown;
    return QThread::currentThread()->loopLevel() > shown;
}

// ---- input through the window system -----------------------------------------------------------

struct Stroke {
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers mods;
};

Stroke StrokeOf(const std::string& name)
{
    const QKeySequence seq = QKeySequence::fromString(QString::fromStdString(name), QKeySequence::PortableText);
    if (seq.isEmpty()) return {};
    return {seq[0].key(), seq[0].keyboardModifiers()};
}

QWindow* FocusWindow()
{
    if (QWidget* popup = QApplication::activePopupWidget()) return popup->windowHandle();
    if (QWidget* modal = ModalUp()) return modal->window()->windowHandle();
    if (QWindow* w = QGuiApplication::focusWindow()) return w;
    QWidget* main = OuterOf(Frame());
    return main ? main->window()->windowHandle() : nullptr;
}

// The toolkit's item views and combo boxes join the characters typed into them within its
// keyboard input interval into one search ("1", "0", "0" finds "100"), timed by the wall's clock:
// how far a busy machine got between two keys would choose the item, and a seed would walk
// elsewhere. The walk types at a user's pace instead, by its own clock: the keys of one step
// follow each other at once and join, and a step's first key starts a new search, as the steps
// come half a second apart (kStepMs), longer than the interval.
bool g_freshSearch = true;
QElapsedTimer g_sinceKey;

void StartKeyboardSearch() { g_freshSearch = true; }

void PressKey(QWindow* window, const Stroke& s)
{
    if (!window || s.key == Qt::Key_unknown) return;
    if (g_freshSearch) {
        // A view starts anew once more than the interval of 0 has passed since its last key.
        if (g_sinceKey.isValid() && g_sinceKey.elapsed() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        QApplication::setKeyboardInputInterval(0);
    } else {
        QApplication::setKeyboardInputInterval(std::numeric_limits<int>::max());
    }
    g_freshSearch = false;
    struct Sent {
        ~Sent() { g_sinceKey.start(); }
    } sent;
    if ((s.mods & Qt::ControlModifier) && s.key >= Qt::Key_A && s.key <= Qt::Key_Z) {
        // Ctrl and a letter as an X keyboard types them: the press carries the control character.
        const QChar control(static_cast<char16_t>(s.key - Qt::Key_A + 1));
        QTest::sendKeyEvent(QTest::Click, window, s.key, QString(control), s.mods);
        return;
    }
    QTest::keyClick(window, s.key, s.mods);
}

// "12{Return}{Ctrl+Z}": characters and named keys. A key may start a loop that runs later steps
// of the walk inside it (Space on Record starts a preview that plays to its end); the window may
// be gone when it returns, and the rest of the keys are then typed nowhere.
void TypeKeys(QWindow* to, const std::string& keys)
{
    const QPointer<QWindow> window(to);
    for (size_t i = 0; i < keys.size(); ++i) {
        if (!window) return;
        if (keys[i] == '{') {
            const size_t end = keys.find('}', i);
            if (end == std::string::npos) break;
            PressKey(window, StrokeOf(keys.substr(i + 1, end - i - 1)));
            i = end;
            continue;
        }
        const char c = keys[i];
        if (c >= '0' && c <= '9') PressKey(window, {static_cast<Qt::Key>(Qt::Key_0 + (c - '0')), {}});
        else if (c >= 'a' && c <= 'z') PressKey(window, {static_cast<Qt::Key>(Qt::Key_A + (c - 'a')), {}});
        else if (c == '-') PressKey(window, {Qt::Key_Minus, {}});
        else if (c == '.') PressKey(window, {Qt::Key_Period, {}});
        else if (c == ' ') PressKey(window, {Qt::Key_Space, {}});
    }
}

enum class Mouse { Click, Double, Right, WheelUp, WheelDown, Press };

// Where a point of a widget lies in its top-level window; false when that window is not shown.
bool WindowPoint(QWidget* widget, int xPermille, int yPermille, QWindow** window, QPoint* point)
{
    if (!widget) return false;
    QWidget* top = widget->window();
    if (!top || !top->isVisible() || !top->windowHandle()) return false;
    const QPoint local(widget->width() * xPermille / 1000, widget->height() * yPermille / 1000);
    *window = top->windowHandle();
    *point = widget->mapTo(top, local);
    return true;
}

bool MouseAt(QWidget* widget, int x, int y, Mouse kind)
{
    QWindow* window = nullptr;
    QPoint p;
    if (!WindowPoint(widget, x, y, &window, &p)) return false;
    switch (kind) {
    case Mouse::Click: QTest::mouseClick(window, Qt::LeftButton, {}, p); break;
    case Mouse::Double:
        // The first click of the two; the walk makes the second once the program has handled
        // this one (SecondClick).
        QTest::mouseClick(window, Qt::LeftButton, {}, p);
        QTest::lastMouseTimestamp -= QTest::mouseDoubleClickInterval;
        break;
    case Mouse::Right: QTest::mouseClick(window, Qt::RightButton, {}, p); break;
    case Mouse::Press: QTest::mousePress(window, Qt::LeftButton, {}, p); break;
    case Mouse::WheelUp:
    case Mouse::WheelDown: {
        QTest::mouseMove(window, p);
        const QPoint delta(0, kind == Mouse::WheelUp ? 120 : -120);
        QWheelEvent wheel(QPointF(p), QPointF(window->mapToGlobal(p)), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window, &wheel);
        break;
    }
    }
    return true;
}

// The time the walk's clock moves on by with each step, and with each move of a drag and its
// release: the program's timers fire by that clock (TimerClock.h), so that what a step meets
// comes of the steps before it and not of how fast the build went through them. A user's pace:
// two clicks of two steps are never a double click, and a drag takes a quarter of a second,
// long enough for a timer that acts while the button is held (an auto-scroll, a spray) to act.
constexpr ULONGLONG kStepMs = 500;
constexpr ULONGLONG kDragMoveMs = 50;

// The second click of a double-click, where the first one was made: within the double-click
// time of it, so that the toolkit takes the two for one double-click.
void SecondClick(QWindow* window, QPoint point)
{
    if (window && window->isVisible()) QTest::mouseClick(window, Qt::LeftButton, {}, point);
    // The window is gone (the first click closed it): the next click of the walk is no second one.
    else QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
}

bool Drag(QWidget* widget, std::pair<int, int> from, std::pair<int, int> to)
{
    QWindow* window = nullptr;
    QPoint a, b;
    if (!WindowPoint(widget, from.first, from.second, &window, &a) || !WindowPoint(widget, to.first, to.second, &window, &b))
        return false;
    QTest::mousePress(window, Qt::LeftButton, {}, a);
    for (int k = 1; k <= 4; ++k) {
        AdvanceTimerClock(kDragMoveMs);
        QTest::mouseMove(window, a + (b - a) * k / 4);
    }
    AdvanceTimerClock(kDragMoveMs);
    QTest::mouseRelease(window, Qt::LeftButton, {}, b);
    return true;
}

// ---- the walk ----------------------------------------------------------------------------------

MonkeyStepInfo g_step;
std::vector<std::string> g_wantedChecks;
FILE* g_log = nullptr;
std::atomic<long long> g_beat{0};
// When the program's long work last said it goes on (MonkeyCheckProgress): a step whose input
// waits behind such work is timed from there.
std::atomic<long long> g_workedAt{0};
std::atomic<bool> g_stackPrinted{false};
std::atomic<bool> g_watching{false};
pthread_t g_mainThread;
// A step's input is handled and the loop idle again within the deadline; one that takes longer
// is noted as slow with the main thread's stack at the deadline, and one that has not come back
// at the hang limit is a hang.
int g_deadlineMs = 1000;
int g_hangMs = 20000;

long long NowMs() { return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count(); }

void Log(const std::string& line)
{
    if (!g_log) return;
    std::fputs((line + "\n").c_str(), g_log);
    std::fflush(g_log);
}

void PrintStack(int)
{
    if (__sanitizer_print_stack_trace) {
        __sanitizer_print_stack_trace();
    } else {
        void* frames[64];
        const int n = backtrace(frames, 64);
        backtrace_symbols_fd(frames, n, 2);
    }
    g_stackPrinted = true;
}

// A hang: the log says so, the main thread's stack goes to standard error, and the process ends.
[[noreturn]] void EndHung(const std::string& what)
{
    Log("fail loop-returns: " + what);
    std::fprintf(stderr, "monkey: %s\nmonkey: the main thread's stack:\n", what.c_str());
    std::fflush(stderr);
    if (pthread_equal(pthread_self(), g_mainThread)) {
        PrintStack(0);
    } else {
        g_stackPrinted = false;
        pthread_kill(g_mainThread, SIGUSR2);
        for (int i = 0; i < 300 && !g_stackPrinted; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::fflush(stderr);
    _exit(kMonkeyHangExit);
}

class Walk {
public:
    explicit Walk(const MonkeyOptions& o) : m_options(o), m_rng(o.seed) {}

    int Run();

private:
    void Tick();
    // The next tick, unless one is posted already.
    void PostTick()
    {
        if (!m_tickPosted.exchange(true))
            QMetaObject::invokeMethod(
                qApp,
                [this] {
                    m_tickPosted = false;
                    Tick();
                },
                Qt::QueuedConnection);
    }
    // The ticks held (TickHold): how deeply the toolkit's loops and the program's were nested
    // when the hold began, and when it began.
    struct Hold {
        bool on = false;
        int toolkitLoops = 0;
        int loopDepth = 0;
        long long since = 0;
    };
    // While the walk's own code runs the toolkit's loop, a tick that comes then does nothing (see
    // TickHold), unless a loop began inside it that waits there for what comes next: the
    // toolkit's own (a box's, a popup menu's) or one of the program's (a dialog's, a drag's, a
    // preview's). A user answers those, so the walk does, from the ticks their waits run. Holding
    // them would leave that loop waiting for ever, a hang of the walk's making. A window that came
    // up without a loop (a combo box's list) keeps the ticks held, and so does a loop that only
    // hands out what was queued (a handler's pump to show its paints): a step judged from there
    // would be judged before the rest of its input had gone in.
    bool TicksHeld() const
    {
        return m_hold.on && QThread::currentThread()->loopLevel() <= m_hold.toolkitLoops &&
               AfxQueueWaitingLoop() <= m_hold.loopDepth;
    }
    // Holds the ticks while it lives: around the toolkit's delivery before a step is chosen, a
    // step's input (each of the toolkit's test events ends by running its loop, where a tick the
    // clock posted meanwhile would judge the step before all of its input had gone in and choose
    // the next one: a busy machine, whose clock ticks while the input goes in, walked elsewhere
    // than a quiet one) and the second click of a double-click. Nested, as a step is made from
    // inside a dialog's loop that the last step's input opened.
    class TickHold {
    public:
        explicit TickHold(Walk& walk) : m_walk(walk), m_saved(walk.m_hold)
        {
            walk.m_hold = {true, QThread::currentThread()->loopLevel(), AfxQueueLoopDepth(), NowMs()};
        }
        ~TickHold() { m_walk.m_hold = m_saved; }
        TickHold(const TickHold&) = delete;
        TickHold& operator=(const TickHold&) = delete;

    private:
        Walk& m_walk;
        const Hold m_saved;
    };
    void Judge();
    void Fail(const std::string& check, const std::string& what);
    std::string NextRandomStep();
    std::string Finish();
    // "end steps=N digest=D", and the walk's time when it got that far.
    std::string EndLine(bool withSeconds) const;
    void Perform(const std::string& text, bool finishing = false);
    int Pick(int n) { return n <= 0 ? 0 : static_cast<int>(m_rng() % static_cast<unsigned>(n)); }
    std::pair<int, int> RandomPoint(int margin = 100)
    {
        return {margin + Pick(1001 - 2 * margin), margin + Pick(1001 - 2 * margin)};
    }
    std::string RandomKeys();
    std::string FieldStep(const std::string& base);
    void PerformField(const Line& line, QWidget* target, QWidget* field);
    std::string ControlStep(const std::string& in, CWnd* control, const std::vector<CWnd*>& all, bool clickOnly = false);
    std::string SurfaceStep();
    CWnd* Container(const std::string& in, CWnd** skip);
    QWidget* FindControl(const Line& line, CWnd** wnd);
    void Inventory();

    MonkeyOptions m_options;
    std::mt19937 m_rng;
    std::unique_ptr<CVexaloomApp> m_app;
    bool m_quit = false;
    bool m_finishing = false;
    int m_finishTicks = 0;
    bool m_pendingJudge = false;
    // A double-click is two clicks, as a user's is: the second comes once the program has handled
    // the first, which may have opened a dialog over the window clicked (the toolkit then keeps
    // the second click from it, as it would a user's).
    bool m_secondClickDue = false;
    QPointer<QWindow> m_secondClickIn;
    QPoint m_secondClickAt;
    bool m_notedSlow = false;
    // A tick is a call posted to the loop by the walk's clock thread, one at a time: posted
    // calls are run by every loop, the toolkit's own nested ones too, where a timer of the
    // toolkit may wait behind the loop that runs it.
    std::atomic<bool> m_tickPosted{false};
    std::atomic<bool> m_paused{false};
    bool m_judging = false;
    Hold m_hold;
    long long m_stepAt = 0;
    int m_steps = 0;
    // FNV-1a over the steps' lines: a seed walked for the same count gives the same digest in
    // every build and on every machine, or its walk went elsewhere.
    std::uint64_t m_digest = 14695981039346656037ull;
    size_t m_replayAt = 0;
    int m_failures = 0;
    Clock::time_point m_start;
    std::vector<MenuCommand> m_menu;
    std::vector<std::string> m_keys;
    std::vector<UINT> m_templates;
};

void Walk::Fail(const std::string& check, const std::string& what)
{
    ++m_failures;
    Log("fail " + check + ": " + what);
    std::fprintf(stderr, "monkey: step %d failed %s: %s\n", m_steps, check.c_str(), what.c_str());
    // The first failure ends the walk: what follows it would be judged on a broken state.
    m_finishing = true;
}

void Walk::Judge()
{
    for (const MonkeyCheck& check : MonkeyChecks()) {
        if (!check.afterStep || !MonkeyCheckWanted(check.name)) continue;
        const std::string broke = check.afterStep();
        if (!broke.empty()) {
            Fail(check.name, broke);
            return;
        }
    }
}

void Walk::Tick()
{
    if (m_quit || m_paused || m_judging) return;
    const long long now = NowMs();
    if (now - g_beat > g_deadlineMs && g_beat > 0)
        Log("slow step " + std::to_string(m_steps) + ": the loop came back after " + std::to_string(now - g_beat) + " ms: " + g_step.text);
    // A held tick still tells that the loop comes back: a step whose input takes long to go in
    // (each event drawing a slow canvas) is no hang, unless it never ends.
    g_beat = now;
    if (TicksHeld()) {
        if (MonkeyCheckWanted("loop-returns") && now - m_hold.since > g_hangMs)
            EndHung("the walk's input of step " + std::to_string(m_steps) + " (" + g_step.text + ") had not gone in after " +
                    std::to_string(g_hangMs) + " ms");
        return;
    }
    // How long the step has been waited for, long work that says it goes on not counted.
    const long long waited = now - std::max(m_stepAt, g_workedAt.load());
    if (m_pendingJudge) {
        if (MonkeyStepStillQueued(now - m_stepAt, g_deadlineMs)) {
            // Under a dialog of the program's own the wait is bounded; input queued while no modal
            // window is up must be handled, or the loop is stuck.
            if (ModalUp()) return;
            if (MonkeyCheckWanted("loop-returns") && waited > g_hangMs)
                EndHung("the input of step " + std::to_string(m_steps) + " (" + g_step.text + ") was not handled within " +
                        std::to_string(g_hangMs) + " ms");
            if (now - m_stepAt > g_deadlineMs && !m_notedSlow) {
                m_notedSlow = true;
                Log("slow step " + std::to_string(m_steps) + ": its input was still queued after " + std::to_string(g_deadlineMs) +
                    " ms: " + g_step.text);
                // The loop this tick runs in is one that does not read the queue.
                std::fprintf(stderr, "monkey: the input of step %d (%s) is still queued after %d ms; the loop that runs:\n",
                             m_steps, g_step.text.c_str(), g_deadlineMs);
                PrintStack(0);
            }
            return;
        }
        if (std::exchange(m_secondClickDue, false)) {
            const TickHold hold(*this);
            SecondClick(m_secondClickIn, m_secondClickAt);
            return;  // judged once the second click is handled too
        }
        m_pendingJudge = false;
        // A check may let the loop run a while (to see whether the project changes on its own):
        // no step is made meanwhile.
        m_judging = true;
        if (m_failures == 0) Judge();
        m_judging = false;
    }
    // Long work under its progress window ("Render Process") runs its course before the next
    // step: how far it gets meanwhile is the machine's speed, and a seed must be one walk on every
    // machine and build.
    if (dynamic_cast<CRenderProgressDlg*>(ModalDialog())) return;
    if (ToolkitLoopUnwinding()) {
        if (MonkeyCheckWanted("loop-returns") && waited > g_hangMs)
            EndHung("a box or dialog of the toolkit was gone but its loop had not returned " + std::to_string(g_hangMs) +
                    " ms after step " + std::to_string(m_steps) + " (" + g_step.text + ")");
        return;
    }
    // What the toolkit still has to deliver goes out before the step is chosen: the window
    // system's own events (a window shown is activated and takes the keyboard, a window closed
    // gives it back), then the events posted meanwhile (a layout asked for, a window shown
    // again). The toolkit hands the window system's events out after the posted ones of the same
    // round of its loop, so on a busy machine, where the clock's tick is already posted when a
    // dialog comes up, the step was chosen before the dialog had the keyboard, and on a quiet
    // one after: the step aims at the windows as they stand once laid out and activated, not as
    // far as a machine of that speed got. No posted message of the program's queue is handed out
    // meanwhile (they wait for the loop around, which runs them once the tick is back), and the
    // ticks are held: a handler run from here that opened a dialog (a close the toolkit was asked
    // to make later, a command a handler's own pump handed out) runs its loop inside this tick.
    {
        const TickHold hold(*this);
        CKeepPostedMessages keep;
        ShowPendingPaints();
        QCoreApplication::sendPostedEvents();
    }
    if (m_quit) return;
    std::string step;
    if (!m_finishing) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - m_start).count();
        if (!m_options.replay.empty()) {
            if (m_replayAt >= m_options.replay.size()) m_finishing = true;
            else step = m_options.replay[m_replayAt++];
        } else if ((m_options.maxSteps > 0 && m_steps >= m_options.maxSteps) || (m_options.seconds > 0 && elapsed >= m_options.seconds)) {
            m_finishing = true;
        } else {
            step = NextRandomStep();
        }
    }
    const bool finishing = m_finishing;
    if (finishing) step = Finish();
    if (step.empty()) return;
    {
        const TickHold hold(*this);
        Perform(step, finishing);
    }
    // The step is judged as soon as the loop has handled what it queued: the tick posted now runs
    // after the program's queue and the timers due (the loop reads those first), and a step whose
    // input is still queued then waits for the clock's next tick as before. Waiting for the clock
    // instead left the loop idle for most of a tick after every step.
    PostTick();
}

// At the end, each modal window is answered with Escape or its close request until none is up;
// then the checks that walk the whole history run and the loop ends.
std::string Walk::Finish()
{
    if (PopupUp() || ModalUp()) {
        if (++m_finishTicks > 60) {
            Log("note a modal window took neither Escape nor its close request; the walk ends without the final checks");
            Log(EndLine(false));
            std::fflush(nullptr);
            _exit(m_failures ? 1 : 0);
        }
        return m_finishTicks % 2 ? "escape" : "close";
    }
    // The last dialog is gone from the screen, but the handler that ran it may still be inside
    // its loop, holding what the dialog was opened for (the object an effect is being set up
    // for): the end checks, which undo the whole history, wait until that loop has returned.
    if (AfxModalDialogRunning()) {
        if (++m_finishTicks > 60) {
            Log("note a dialog's loop did not return; the walk ends without the final checks");
            Log(EndLine(false));
            std::fflush(nullptr);
            _exit(m_failures ? 1 : 0);
        }
        return {};
    }
    if (m_failures == 0) {
        // The end checks let the loop run between their undos: a tick meanwhile must not start
        // them again inside themselves.
        m_judging = true;
        struct Judging {
            bool& flag;
            ~Judging() { flag = false; }
        } judging{m_judging};
        for (const MonkeyCheck& check : MonkeyChecks()) {
            if (!check.atEnd || !MonkeyCheckWanted(check.name)) continue;
            const std::string broke = check.atEnd();
            if (!broke.empty()) {
                ++m_failures;
                Log("fail " + check.name + ": " + broke);
                break;
            }
        }
    }
    m_quit = true;
    // The quit ends every loop the walk is inside, also that of a dialog that leaves its owner
    // usable (a painter filter's), which is no modal window to the toolkit.
    ::PostQuitMessage(0);
    return {};
}

std::string Walk::EndLine(bool withSeconds) const
{
    char line[128];
    const double seconds = std::chrono::duration<double>(Clock::now() - m_start).count();
    if (withSeconds)
        std::snprintf(line, sizeof line, "end steps=%d seconds=%.1f digest=%016llx", m_steps, seconds,
                      static_cast<unsigned long long>(m_digest));
    else
        std::snprintf(line, sizeof line, "end steps=%d digest=%016llx", m_steps, static_cast<unsigned long long>(m_digest));
    return line;
}

std::string Walk::RandomKeys()
{
    static const char* const pool[] = {"0", "1", "2", "5", "7", "9", "-", "a", "{Backspace}", "{Delete}", "{Home}", "{End}",
                                       "{Return}", "{Tab}", "{Escape}", "{Ctrl+Z}", "{Ctrl+Y}", "{Ctrl+A}", "{Up}", "{Down}",
                                       "{Space}", "12", "100"};
    // VEXALOOM_MONKEY_NO_FIELD_UNDO: Ctrl+Z and Ctrl+Y typed into controls become End, for a walk
    // that hunts other faults than a field's own undo.
    const bool noFieldUndo = std::getenv("VEXALOOM_MONKEY_NO_FIELD_UNDO") != nullptr;
    std::string keys;
    const int n = 1 + Pick(4);
    for (int i = 0; i < n; ++i) {
        const std::string key = pool[Pick(static_cast<int>(std::size(pool)))];
        keys += noFieldUndo && (key == "{Ctrl+Z}" || key == "{Ctrl+Y}") ? "{End}" : key;
    }
    return keys;
}

// Characters typed into a field, then one way of ending it: Escape, the field's own Ctrl+Z until
// it shows the value it had before the first key (at most as many as keys were typed, and two
// more), Ctrl+Z and Ctrl+Y, Return, Tab, or a click elsewhere on the window around it.
std::string Walk::FieldStep(const std::string& base)
{
    static const char* const typed[] = {"0", "1", "2", "5", "7", "9", "-", "a", ".", "12", "100", "{Backspace}", "{Home}", "{End}"};
    static const char* const ends[] = {"escape", "undo", "redo", "return", "tab", "elsewhere"};
    std::string keys;
    const int n = 1 + Pick(4);
    for (int i = 0; i < n; ++i) keys += typed[Pick(static_cast<int>(std::size(typed)))];
    const bool noFieldUndo = std::getenv("VEXALOOM_MONKEY_NO_FIELD_UNDO") != nullptr;
    std::string end = ends[Pick(static_cast<int>(std::size(ends)))];
    if (noFieldUndo && (end == "undo" || end == "redo")) end = "escape";
    return "field " + base + " keys=" + Quote(keys) + " end=" + end;
}

void Walk::PerformField(const Line& line, QWidget* target, QWidget* field)
{
    const QPointer<QWidget> alive(field);
    MouseAt(target, 500, 500, Mouse::Click);
    // The click can rebuild the page the field stood on (an effect chosen by it): then there is
    // no field left to type into.
    if (!alive) return;
    const std::string before = MonkeyFieldText(alive);
    TypeKeys(FocusWindow(), line.Get("keys"));
    const std::string end = line.Get("end");
    if (end == "escape") TypeKeys(FocusWindow(), "{Escape}");
    else if (end == "return") TypeKeys(FocusWindow(), "{Return}");
    else if (end == "tab") TypeKeys(FocusWindow(), "{Tab}");
    else if (end == "redo") TypeKeys(FocusWindow(), "{Ctrl+Z}{Ctrl+Y}");
    else if (end == "undo") {
        const int most = static_cast<int>(line.Get("keys").size()) + 2;
        for (int k = 0; k < most && alive && alive->isVisible() && MonkeyFieldText(alive) != before; ++k) TypeKeys(FocusWindow(), "{Ctrl+Z}");
    } else if (end == "elsewhere") {
        // The window the field sits in, at a corner no control takes.
        if (alive) MouseAt(alive->window(), 997, 997, Mouse::Click);
    }
}

std::string Walk::ControlStep(const std::string& in, CWnd* control, const std::vector<CWnd*>& all, bool clickOnly)
{
    int nth = 0;
    for (CWnd* c : all) {
        if (c == control) break;
        if (c->GetDlgCtrlID() == control->GetDlgCtrlID()) ++nth;
    }
    const auto [x, y] = RandomPoint(200);
    std::string base = "in=" + Quote(in) + " id=" + std::to_string(control->GetDlgCtrlID()) + " n=" + std::to_string(nth) +
                       " name=" + Quote(LabelOf(control)) + " at=" + std::to_string(x) + "," + std::to_string(y);
    const int r = clickOnly ? 0 : Pick(100);
    if (r < 45) return "click " + base;
    // A tenth of the typing goes through the field driver: a value typed and then ended the
    // ways a user ends it.
    if (r < 70 && r >= 60 && IsTypingField(control)) return FieldStep(base);
    if (r < 70) return "type " + base + " keys=" + Quote(RandomKeys());
    if (r < 80) return "wheel " + base + (Pick(2) ? " dir=up" : " dir=down");
    if (r < 92) return "dblclick " + base;
    return "rclick " + base;
}

std::string Walk::SurfaceStep()
{
    std::vector<CWnd*> surfaces;
    Surfaces(Frame(), surfaces);
    if (surfaces.empty()) return {};
    // Each window as often as its size: the canvas most, a ruler's corner least.
    long long total = 0;
    for (CWnd* o : surfaces) total += OuterOf(o)->width() * OuterOf(o)->height();
    long long pick = static_cast<long long>(m_rng() % static_cast<unsigned>(std::max<long long>(total, 1)));
    CWnd* s = surfaces.back();
    for (CWnd* o : surfaces) {
        pick -= OuterOf(o)->width() * OuterOf(o)->height();
        if (pick < 0) {
            s = o;
            break;
        }
    }
    const std::string type = TypeOf(s);
    int nth = 0;
    for (CWnd* o : surfaces) {
        if (o == s) break;
        if (TypeOf(o) == type) ++nth;
    }
    const std::string in = "window " + type + "#" + std::to_string(nth);
    const auto [x, y] = RandomPoint(50);
    const std::string at = " at=" + std::to_string(x) + "," + std::to_string(y);
    const int r = Pick(100);
    if (r < 45) {
        const auto [x2, y2] = RandomPoint(50);
        return "drag in=" + Quote(in) + " from=" + std::to_string(x) + "," + std::to_string(y) + " to=" + std::to_string(x2) +
               "," + std::to_string(y2);
    }
    if (r < 80) return "click in=" + Quote(in) + at;
    if (r < 88) return "dblclick in=" + Quote(in) + at;
    if (r < 94) return "rclick in=" + Quote(in) + at;
    return "wheel in=" + Quote(in) + at + (Pick(2) ? " dir=up" : " dir=down");
}

std::string Walk::NextRandomStep()
{
    if (QMenu* popup = PopupUp()) {
        std::vector<QAction*> items;
        for (QAction* a : popup->actions())
            if (!a->isSeparator() && !a->menu()) items.push_back(a);
        if (items.empty() || Pick(3) == 0) return "escape caption=\"the popup menu\"";
        return "popup name=" + Quote(Clean(items[static_cast<size_t>(Pick(static_cast<int>(items.size())))]->text()));
    }
    if (QWidget* modal = ModalUp()) {
        const std::string caption = " caption=" + Quote(modal->windowTitle().toStdString());
        CDialog* dialog = ModalDialog();
        const int r = Pick(100);
        if (!dialog) {
            // A box or common dialog of the toolkit: its buttons (a message box's), Escape, close.
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box && r < 40 && !box->buttons().empty()) {
                const auto buttons = box->buttons();
                return "button name=" + Quote(Clean(buttons[Pick(static_cast<int>(buttons.size()))]->text())) + caption;
            }
            return r < 75 ? "escape" + caption : "close" + caption;
        }
        if (r < 10) return "escape" + caption;
        if (r < 15) return "close" + caption;
        if (r < 30 && !m_keys.empty())
            return "key keys=" + Quote(m_keys[static_cast<size_t>(Pick(static_cast<int>(m_keys.size())))]) + " into=" +
                   Quote("dialog " + modal->windowTitle().toStdString());
        std::vector<CWnd*> controls;
        Controls(dialog, nullptr, controls);
        if (controls.empty()) return "escape" + caption;
        return ControlStep("dialog " + modal->windowTitle().toStdString(), controls[static_cast<size_t>(Pick(static_cast<int>(controls.size())))], controls);
    }
    const int r = Pick(100);
    if (r < 13 && !m_menu.empty()) return "menu path=" + Quote(m_menu[static_cast<size_t>(Pick(static_cast<int>(m_menu.size())))].path);
    if (r < 22 && !m_keys.empty()) return "key keys=" + Quote(m_keys[static_cast<size_t>(Pick(static_cast<int>(m_keys.size())))]);
    if (r < 32) {
        std::vector<CWnd*> controls;
        Controls(GetToolPaletteWnd(), Panel(), controls);
        if (!controls.empty()) {
            std::vector<CWnd*> buttons;
            for (CWnd* c : controls)
                if (qobject_cast<QAbstractButton*>(ClientOf(c))) buttons.push_back(c);
            // A tool is chosen with a click.
            if (!buttons.empty())
                return ControlStep("palette", buttons[static_cast<size_t>(Pick(static_cast<int>(buttons.size())))], controls, true);
        }
    }
    if (r < 64 && Panel()) {
        const int page = Pick(Panel()->GetPageCount());
        CWnd* root = Panel()->GetPageAt(page);
        std::vector<CWnd*> controls;
        Controls(root, nullptr, controls);
        if (!controls.empty())
            return ControlStep("page " + std::to_string(page) + " " + TypeOf(root),
                               controls[static_cast<size_t>(Pick(static_cast<int>(controls.size())))], controls);
    }
    if (r < 70) {
        std::vector<CWnd*> controls;
        Controls(Frame(), GetToolPaletteWnd(), controls);
        if (!controls.empty()) return ControlStep("main", controls[static_cast<size_t>(Pick(static_cast<int>(controls.size())))], controls);
    }
    if (r < 73 && !m_templates.empty()) {
        const UINT id = m_templates[static_cast<size_t>(Pick(static_cast<int>(m_templates.size())))];
        return "template id=" + std::to_string(id) + " caption=" + Quote(CResourceScript::FindDialog(id)->caption);
    }
    return SurfaceStep();
}

CWnd* Walk::Container(const std::string& in, CWnd** skip)
{
    *skip = nullptr;
    std::istringstream words(in);
    std::string kind;
    words >> kind;
    if (kind == "page") {
        int page = -1;
        words >> page;
        return Panel() ? Panel()->GetPageAt(page) : nullptr;
    }
    if (kind == "palette") {
        *skip = Panel();
        return GetToolPaletteWnd();
    }
    if (kind == "dialog") return ModalDialog();
    if (kind == "main") {
        *skip = GetToolPaletteWnd();
        return Frame();
    }
    if (kind == "window") {
        std::string name;
        words >> name;
        const size_t hash = name.rfind('#');
        const std::string type = name.substr(0, hash);
        int nth = hash == std::string::npos ? 0 : std::atoi(name.c_str() + hash + 1);
        std::vector<CWnd*> surfaces;
        Surfaces(Frame(), surfaces);
        for (CWnd* s : surfaces)
            if (TypeOf(s) == type && nth-- == 0) return s;
    }
    return nullptr;
}

QWidget* Walk::FindControl(const Line& line, CWnd** wnd)
{
    *wnd = nullptr;
    CWnd* skip = nullptr;
    CWnd* root = Container(line.Get("in"), &skip);
    if (!root) return nullptr;
    if (line.fields.count("id") == 0) {
        *wnd = root;
        return OuterOf(root);
    }
    // The controls of a modal dialog are there only while it is the one up.
    if (line.Get("in").rfind("dialog ", 0) == 0 && ModalUp() && ModalUp()->windowTitle().toStdString() != line.Get("in").substr(7))
        return nullptr;
    std::vector<CWnd*> controls;
    Controls(root, skip, controls);
    int nth = line.Int("n");
    for (CWnd* c : controls)
        if (c->GetDlgCtrlID() == line.Int("id") && nth-- == 0) {
            *wnd = c;
            return OuterOf(c);
        }
    return nullptr;
}

void Walk::Perform(const std::string& text, bool finishing)
{
    // The answers that end the walk are no steps of it: a replay of the steps makes its own.
    if (!finishing) {
        ++m_steps;
        for (const char c : text + "\n") m_digest = (m_digest ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    Log((finishing ? "finish " : "step ") + text);
    StartKeyboardSearch();
    const Line line = Parse(text);
    g_step = MonkeyStepInfo{};
    g_step.text = text;
    g_step.number = m_steps;
    g_step.modal = ModalUp();
    CWnd* wnd = nullptr;
    QWidget* target = nullptr;
    const bool aimsAtControl = line.fields.count("id") != 0;
    if (line.fields.count("in")) target = FindControl(line, &wnd);
    if (aimsAtControl && target) {
        g_step.target = ClientOf(wnd) ? ClientOf(wnd) : target;
        g_step.targetDisabled = !g_step.target->isEnabled();
        g_step.targetHidden = !g_step.target->isVisible();
    }
    g_step.keys = line.verb == "type" || line.verb == "key" || line.verb == "field";
    g_step.wheel = line.verb == "wheel";
    g_step.recordingScreen = Frame() && Frame()->GetScreenRecording().IsRecording();
    g_step.playing = Playing();
    g_step.working = dynamic_cast<CRenderProgressDlg*>(ModalDialog()) != nullptr;
    g_step.previewing = IsPainterFilterDialogOpen();
    g_step.mainAccelerator = line.verb == "key";
    for (const MonkeyCheck& check : MonkeyChecks())
        if (check.beforeStep && MonkeyCheckWanted(check.name)) check.beforeStep();
    m_stepAt = NowMs();
    m_pendingJudge = true;
    m_notedSlow = false;
    // The time between the last step and this one passes: the timers due meanwhile fire before
    // this step's input is read.
    AdvanceTimerClock(kStepMs);

    const std::string& v = line.verb;
    if (v == "menu") {
        // The menu is opened as the user opens it (its items are brought up to date), and the
        // item chosen when it is enabled. Under a popup menu or a modal window the menu bar takes
        // no input, so a replayed step that meets one (a shorter walk leaves a dialog up that the
        // steps taken out had answered) chooses nothing: triggered anyway, its command would run
        // inside that window's loop, where no user could start it.
        QMenuBar* bar = MenuBar();
        if (!bar || TopUp()) return;
        std::istringstream parts(line.Get("path"));
        std::vector<std::string> names;
        std::string part;
        const std::string path = line.Get("path");
        for (size_t from = 0;;) {
            const size_t sep = path.find(" > ", from);
            names.push_back(path.substr(from, sep == std::string::npos ? std::string::npos : sep - from));
            if (sep == std::string::npos) break;
            from = sep + 3;
        }
        QList<QAction*> actions = bar->actions();
        for (size_t i = 0; i < names.size(); ++i) {
            QAction* found = nullptr;
            for (QAction* a : actions)
                if (!a->isSeparator() && Clean(a->text()) == names[i]) found = a;
            if (!found) return;
            if (found->menu()) {
                emit found->menu()->aboutToShow();
                actions = found->menu()->actions();
                continue;
            }
            if (found->isEnabled() && i + 1 == names.size()) found->trigger();
            return;
        }
        return;
    }
    if (v == "key") {
        QWindow* window = FocusWindow();
        if (!ModalUp()) {
            if (QWidget* main = OuterOf(Frame())) {
                main->window()->activateWindow();
                window = main->window()->windowHandle();
            }
        }
        PressKey(window, StrokeOf(line.Get("keys")));
        return;
    }
    if (v == "escape" || v == "close") {
        QWidget* top = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : ModalUp();
        if (!top) return;
        if (v == "escape") {
            PressKey(top->windowHandle() ? top->windowHandle() : top->window()->windowHandle(), {Qt::Key_Escape, {}});
        } else if (QWindow* w = top->window()->windowHandle()) {
            w->close();
        }
        return;
    }
    if (v == "button") {
        auto* box = qobject_cast<QMessageBox*>(ModalUp());
        if (!box) return;
        for (QAbstractButton* b : box->buttons())
            if (Clean(b->text()) == line.Get("name")) {
                MouseAt(b, 500, 500, Mouse::Click);
                return;
            }
        return;
    }
    if (v == "popup") {
        QMenu* popup = PopupUp();
        if (!popup) return;
        for (QAction* a : popup->actions())
            if (!a->isSeparator() && Clean(a->text()) == line.Get("name")) {
                const QRect r = popup->actionGeometry(a);
                if (QWindow* w = popup->windowHandle()) QTest::mouseClick(w, Qt::LeftButton, {}, r.center());
                return;
            }
        return;
    }
    if (v == "template") {
        // Opened from the main window's loop, as the walk chooses it; not over another window.
        if (TopUp()) return;
        CDialog dialog(static_cast<UINT>(line.Int("id")), Frame());
        dialog.DoModal();
        return;
    }
    if (!target) return;  // nothing there to aim at now
    // A drag that carries data (a frame, an object) is dropped where the mouse is let go.
    const auto [x, y] = line.Pair("at");
    {
        const auto [dx, dy] = v == "drag" ? line.Pair("to") : std::pair<int, int>{x, y};
        ModalAnswer drop;
        drop.point = {0, 0};
        const QPoint screen = target->mapToGlobal(QPoint(target->width() * dx / 1000, target->height() * dy / 1000));
        drop.point = {screen.x(), screen.y()};
        while (CModalScript::Take(ModalKind::DragDrop, nullptr)) {
        }
        CModalScript::Push(ModalKind::DragDrop, drop);
    }
    if (v == "click") MouseAt(target, x, y, Mouse::Click);
    else if (v == "dblclick") {
        QWindow* window = nullptr;
        QPoint p;
        if (WindowPoint(target, x, y, &window, &p)) {
            m_secondClickDue = true;
            m_secondClickIn = window;
            m_secondClickAt = p;
        }
        MouseAt(target, x, y, Mouse::Double);
    }
    else if (v == "rclick") MouseAt(target, x, y, Mouse::Right);
    else if (v == "wheel") MouseAt(target, x, y, line.Get("dir") == "up" ? Mouse::WheelUp : Mouse::WheelDown);
    else if (v == "drag") Drag(target, line.Pair("from"), line.Pair("to"));
    else if (v == "field") PerformField(line, target, g_step.target ? g_step.target : target);
    else if (v == "type") {
        MouseAt(target, x, y, Mouse::Click);
        QWindow* window = FocusWindow();
        TypeKeys(window, line.Get("keys"));
    }
}

void DumpTree(CWnd* w, int depth)
{
    for (CWnd* c : w->GetChildren()) {
        QWidget* o = OuterOf(c);
        std::fprintf(stderr, "%*s%s id=%d vis=%d ctl=%d %dx%d text=%s\n", depth * 2, "", TypeOf(c).c_str(), c->GetDlgCtrlID(),
                     (int)c->IsWindowVisible(), (int)IsControl(c), o ? o->width() : -1, o ? o->height() : -1, c->GetWindowText().c_str());
        if (depth < 6) DumpTree(c, depth + 1);
    }
}

void Walk::Inventory()
{
    if (std::getenv("VEXALOOM_MONKEY_DUMP")) DumpTree(Frame(), 0);
    m_menu = MenuCommands();
    int entries = 0;
    m_keys = Accelerators(&entries);
    m_templates = DialogTemplates();
    int templateControls = 0;
    for (UINT id : m_templates) templateControls += static_cast<int>(CResourceScript::FindDialog(id)->controls.size());
    std::vector<CWnd*> palette;
    Controls(GetToolPaletteWnd(), Panel(), palette);
    int tools = 0;
    for (CWnd* c : palette)
        if (qobject_cast<QAbstractButton*>(ClientOf(c))) ++tools;
    int pageControls = 0;
    const int pages = Panel() ? Panel()->GetPageCount() : 0;
    for (int p = 0; p < pages; ++p) {
        std::vector<CWnd*> controls;
        Controls(Panel()->GetPageAt(p), nullptr, controls);
        pageControls += static_cast<int>(controls.size());
    }
    std::vector<CWnd*> main, surfaces;
    Controls(Frame(), GetToolPaletteWnd(), main);
    Surfaces(Frame(), surfaces);
    std::string surfaceNames;
    for (CWnd* s : surfaces) surfaceNames += (surfaceNames.empty() ? "" : ",") + TypeOf(s);
    Log("inventory menu-commands=" + std::to_string(m_menu.size()) + " accelerators=" + std::to_string(entries) +
        " accelerator-keys=" + std::to_string(m_keys.size()) + " tools=" + std::to_string(tools) +
        " dialog-templates=" + std::to_string(m_templates.size()) + " template-controls=" + std::to_string(templateControls) +
        " pages=" + std::to_string(pages) + " page-controls=" + std::to_string(pageControls) +
        " main-window-controls=" + std::to_string(main.size()) + " surfaces=" + std::to_string(surfaces.size()) + " (" +
        surfaceNames + ")");
}

// The program as a user finds it: the objects wizard asks after a shape is drawn.
void TurnOnObjectsWizard()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string profile = GetUserFolder() + "/VLM.ini";
    const std::string shipped = GetModuleFolder() + "/VLMDefault.ini";
    fs::create_directories(GetUserFolder(), ec);
    if (!fs::exists(profile, ec) && fs::exists(shipped, ec)) fs::copy_file(shipped, profile, ec);
    CProfile(profile).WriteProfileInt("After Create Wizard", "Never Ask", 0);
}

bool Start(std::unique_ptr<CVexaloomApp>& app)
{
    TurnOnObjectsWizard();
    if (!StartProgram(app)) return false;
    CMainFrame* frame = app->GetMainFrame();
    if (!frame) return false;
    frame->MoveWindow(0, 0, 1600, 1000);
    PumpUntil([] { return false; }, 30);
    CModalScript::Reset();
    OuterOf(frame)->window()->activateWindow();
    // Long work that moves the status bar's progress (the thumbnails of a long animation drawn
    // frame by frame) goes on where the user sees it go on: the watchdog times each piece of it,
    // as it does a check's, and a piece that does not end is still a hang.
    SetStatusProgressSink([shown = SetStatusProgressSink({})](int upper, int pos, const std::string& text) {
        if (shown) shown(upper, pos, text);
        MonkeyCheckProgress();
    });
    for (const MonkeyCheck& check : MonkeyChecks())
        if (check.begin && MonkeyCheckWanted(check.name)) check.begin();
    return true;
}

int Walk::Run()
{
    g_mainThread = pthread_self();
    g_deadlineMs = child_process::ScaledDeadline(1000);
    // The test build's sanitizers and the software renderer make a lit or 3D canvas take seconds
    // to draw: only a loop that stays away far longer is taken for a hang.
    g_hangMs = child_process::ScaledDeadline(20000);
    MonkeyCheckProgressHook() = [] { g_beat = g_workedAt = NowMs(); };
    std::signal(SIGUSR2, PrintStack);
    ResetProgramState();
    // From the program's start on its timers run by the walk's clock.
    HoldTimerClock(true);
    CModalScript::SetAnsweredByInput(true);
    // Nothing outside the test is opened or started: a help page, a browser, the player.
    SetShellOpenHandler([](const std::string&) { return true; });
    SetStartProgramHandler([](const std::string&, const std::vector<std::string>&) { return true; });
    if (!Start(m_app)) {
        Log("fail start: the program did not start");
        StopProgram(m_app);
        HoldTimerClock(false);
        return 1;
    }
    Inventory();
    m_start = Clock::now();
    g_beat = NowMs();
    // The walk's clock, and its watchdog: a tick runs whenever the program's loop runs; when
    // none has run for long, the loop is stuck in a handler.
    g_watching = true;
    const bool watchHangs = MonkeyCheckWanted("loop-returns");
    std::thread clock([this, watchHangs] {
        long long slowBeat = 0;
        while (g_watching) {
            std::this_thread::sleep_for(std::chrono::milliseconds(m_options.tickMs));
            PostTick();
            const long long beat = g_beat, stale = NowMs() - beat;
            if (!g_watching || !watchHangs || m_paused) continue;
            if (stale > g_hangMs)
                EndHung("the loop did not come back within " + std::to_string(g_hangMs) + " ms of step " +
                        std::to_string(g_step.number) + " (" + g_step.text + ")");
            if (stale > g_deadlineMs + m_options.tickMs && beat != slowBeat) {
                slowBeat = beat;
                std::fprintf(stderr, "monkey: step %d (%s) has not come back after %d ms; the main thread's stack now:\n",
                             g_step.number, g_step.text.c_str(), g_deadlineMs);
                std::fflush(stderr);
                g_stackPrinted = false;
                pthread_kill(g_mainThread, SIGUSR2);
                for (int i = 0; i < 300 && !g_stackPrinted; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
    });
    while (!m_quit) {
        try {
            if (!AfxPumpMessage()) {
                if (m_quit) break;
                // The program ended (File > Exit): it is started again and the walk goes on.
                Log("note the program ended; started again");
                m_paused = true;  // start-up is no step
                StopProgram(m_app);
                const bool started = Start(m_app);
                g_beat = NowMs();
                m_paused = false;
                if (!started) {
                    Fail("start", "the program did not start again");
                    break;
                }
            }
        } catch (const std::exception& e) {
            Fail("exception", std::string("an exception left the loop: ") + e.what());
            break;
        }
    }
    g_watching = false;
    clock.join();
    Log(EndLine(true));
    StopProgram(m_app);
    HoldTimerClock(false);
    CModalScript::SetAnsweredByInput(false);
    SetShellOpenHandler(nullptr);
    SetStartProgramHandler(nullptr);
    MonkeyCheckProgressHook() = nullptr;
    return m_failures ? 1 : 0;
}

} // namespace

bool MonkeyPreviewPlays() { return Playing(); }

const MonkeyStepInfo& MonkeyCurrentStep() { return g_step; }

std::string MonkeyFieldText(QWidget* w)
{
    QString text;
    if (auto* e = qobject_cast<QLineEdit*>(w)) text = e->text();
    else if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) text = s->text();
    else if (auto* c = qobject_cast<QComboBox*>(w)) text = c->currentText();
    else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) text = t->toPlainText();
    else if (auto* t = qobject_cast<QTextEdit*>(w)) text = t->toPlainText();
    return text.toStdString();
}

bool MonkeyCheckWanted(const std::string& name)
{
    if (g_wantedChecks.empty()) return true;
    for (const std::string& n : g_wantedChecks)
        if (n == name) return true;
    return false;
}

std::vector<unsigned char> MonkeyProjectBytes()
{
    CMemFile file;
    {
        CComparingProjectScope comparing;
        CArchive ar(&file, CArchive::store, 4096);
        GetScene().Serialize(ar);
        ar.Close();
    }
    std::vector<BYTE> bytes = file.Detach();
    return {bytes.begin(), bytes.end()};
}

int RunMonkeyWalk(const MonkeyOptions& options)
{
    g_wantedChecks = options.checks;
    g_log = options.logPath.empty() ? nullptr : std::fopen(options.logPath.c_str(), "w");
    int result = 0;
    {
        Walk walk(options);
        result = walk.Run();
    }
    if (g_log) std::fclose(g_log);
    g_log = nullptr;
    return result;
}

std::string DescribeMonkeyStep(const std::string& text)
{
    const Line line = Parse(text);
    auto where = [&]() -> std::string {
        std::istringstream words(line.Get("in"));
        std::string kind, a, b;
        words >> kind >> a >> b;
        if (kind == "page") return "the attribute panel's page " + a + " (" + b + ")";
        if (kind == "palette") return "the tool palette";
        if (kind == "main") return "the main window";
        if (kind == "dialog") return "the dialog \"" + line.Get("in").substr(7) + "\"";
        if (kind == "window") return "the window " + a;
        return line.Get("in");
    };
    auto control = [&]() -> std::string {
        const auto [x, y] = line.Pair("at");
        std::string at = " at (" + std::to_string(x / 10) + "%," + std::to_string(y / 10) + "%) of it";
        if (line.fields.count("id") == 0) return where() + at;
        std::string name = line.Get("name").empty() ? "" : "\"" + line.Get("name") + "\" ";
        return "the control " + name + "(id " + line.Get("id") + (line.Int("n") ? ", #" + line.Get("n") : "") + ") on " + where();
    };
    const std::string& v = line.verb;
    if (v == "menu") return "Choose " + line.Get("path") + " from the menu bar";
    if (v == "key") return "Press " + line.Get("keys") + (line.Get("into").empty() ? "" : " in the " + line.Get("into"));
    if (v == "escape") return "Press Escape in " + line.Get("caption");
    if (v == "close") return "Close " + line.Get("caption") + " with its title bar's close button";
    if (v == "button") return "Click \"" + line.Get("name") + "\" in the box " + line.Get("caption");
    if (v == "popup") return "Choose \"" + line.Get("name") + "\" from the popup menu";
    if (v == "template") return "Open the dialog template " + line.Get("id") + " (\"" + line.Get("caption") + "\") on its own";
    if (v == "click") return "Click " + control();
    if (v == "dblclick") return "Double-click " + control();
    if (v == "rclick") return "Click with the right button " + control();
    if (v == "wheel") return "Turn the wheel " + line.Get("dir") + " over " + control();
    if (v == "type") return "Click " + control() + " and type " + line.Get("keys");
    if (v == "field") {
        const std::string end = line.Get("end");
        const std::string then = end == "escape"   ? "press Escape"
                                 : end == "undo"   ? "press Ctrl+Z until it shows its value from before again"
                                 : end == "redo"   ? "press Ctrl+Z, then Ctrl+Y"
                                 : end == "return" ? "press Return"
                                 : end == "tab"    ? "press Tab"
                                                   : "click the window's bottom right corner";
        return "Click " + control() + ", type " + line.Get("keys") + " and " + then;
    }
    if (v == "drag") {
        const auto [x1, y1] = line.Pair("from");
        const auto [x2, y2] = line.Pair("to");
        return "Drag in " + where() + " from (" + std::to_string(x1 / 10) + "%," + std::to_string(y1 / 10) + "%) to (" +
               std::to_string(x2 / 10) + "%," + std::to_string(y2 / 10) + "%)";
    }
    return text;
}
