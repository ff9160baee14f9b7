// The random walk's check that what is enabled acts: a menu command, a tool, a button or a
// drop-down list that the walk uses while it is enabled and shown must, when used, change the
// project, open or close a window, or change what the program shows. One that does none of these
// is "enabled and inert": it should have been greyed.
//
// What counts as acting, measured before and after the step once the loop is idle:
//   - the bytes Save would write for the project, and its undo history;
//   - the windows up: every shown top-level window, its title and place, the modal window and
//     the popup up, and any window shown meanwhile (a box the walk's script answered at once);
//   - what is shown: every shown widget of those windows (its kind, place, enabled state, value
//     and text) and every picture the program drew into its own windows; the control used is
//     left out, as its pressed, hot or focused look is no act, and only its value is compared;
//   - what leaves the program: the clipboard, a page or program it asks the desktop to open,
//     the files of its folders; and whether a preview played meanwhile.
// What is judged, so that the check raises no false alarm:
//   - a menu command chosen while it is enabled, with no modal window or popup up, that is one
//     choice of a set: an item of a submenu whose one current choice is ticked (the effects);
//   - a click on a button that is enabled and shown, lands on it (no other window above it)
//     and is in the window that takes input now (the modal one, if one is up), unless that is a
//     dialog template the walk opened on its own, with none of the program's handlers;
//   - a drop-down list whose chosen item the step changed (the wheel or keys over it).
// and what is not, because its effect can already be in place: a ticked menu item, or a button
// that shows itself chosen (a ticked box or radio, the current tool, a pressed-in picture button,
// which a click may leave as it is), chosen again; a list the step left on its item; a menu
// command that is no choice of a set (Gray on a grey picture, Actual Size at actual size: only
// running it tells); a grip (a button with neither words nor picture, which is dragged); keys
// and the wheel elsewhere (they go where the keyboard is); clicks on the canvas and the strip (a
// click on nothing where nothing is selected selects nothing, as before); typed fields (a value
// typed as it stood, or one the field's range gives back, stays).
// Nothing is judged while a preview plays, a screen recording runs or work runs under its
// progress window (the program changes on its own then), nor while a tool holds the mouse (the
// click goes to it, wherever it lands, and ends what it draws).

#include "shell/tests/MonkeyCheck.h"
#include "shell/tests/MonkeyWalk.h"

#include "model/Comandmanger.h"
#include "panels/BmpBtn.h"
#include "platform/Folders.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "platform/StartProgram.h"
#include "platform/Dialog.h"
#include "platform/Wnd.h"
#include "platform/WndImpl.h"
#include "shell/MainFrm.h"
#include "shell/VexaloomApp.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace {

std::size_t HashOf(std::string_view bytes) { return std::hash<std::string_view>{}(bytes); }

std::string ValueOf(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w)) return "text " + e->text().toStdString();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->isChecked() ? "checked" : "unchecked";
    if (auto* c = qobject_cast<QComboBox*>(w)) return "item " + std::to_string(c->currentIndex()) + " " + c->currentText().toStdString();
    if (auto* s = qobject_cast<QAbstractSlider*>(w)) return "position " + std::to_string(s->value());
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) return "text " + s->text().toStdString();
    if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return "text " + t->toPlainText().toStdString();
    if (auto* v = qobject_cast<QAbstractItemView*>(w)) return "row " + std::to_string(v->currentIndex().row());
    if (auto* l = qobject_cast<QLabel*>(w)) return "label " + l->text().toStdString();
    return {};
}

CMainFrame* Frame()
{
    auto* app = dynamic_cast<CVexaloomApp*>(AfxGetApp());
    return app ? app->GetMainFrame() : nullptr;
}

int g_outsideRequests = 0;

// The picture a window of the program's own holds, as it last drew it.
std::size_t SurfaceHash(QWidget* w)
{
    CWnd* wnd = AfxWndOfWidget(w);
    if (!wnd || !wnd->Impl() || wnd->Impl()->client.data() != w) return 0;
    QImage* surface = wnd->Impl()->Surface();
    if (!surface || surface->isNull()) return 0;
    // Only the part inside the widget is shown; the surface may be larger after a shrink.
    const int width = std::min(surface->width(), w->width()), height = std::min(surface->height(), w->height());
    std::size_t h = 0;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const char*>(surface->constScanLine(y));
        h = h * 1000003u ^ HashOf(std::string_view(row, static_cast<std::size_t>(width) * 4));
    }
    return h;
}

void Describe(QWidget* w, QWidget* top, QWidget* skip, std::string& out)
{
    if (w == skip || !w->isVisible()) return;
    const QRect r(w->mapTo(top, QPoint(0, 0)), w->size());
    out += w->metaObject()->className();
    out += ' ' + std::to_string(r.x()) + ',' + std::to_string(r.y()) + ',' + std::to_string(r.width()) + ',' +
           std::to_string(r.height()) + (w->isEnabled() ? " e " : " d ") + ValueOf(w);
    if (auto* b = qobject_cast<QAbstractButton*>(w)) out += " \"" + b->text().toStdString() + "\"";
    if (const std::size_t s = SurfaceHash(w)) out += " s" + std::to_string(s);
    out += '\n';
    for (QObject* child : w->children())
        if (auto* cw = qobject_cast<QWidget*>(child); cw && !cw->isWindow()) Describe(cw, top, skip, out);
}

void ListFolder(const std::string& folder, std::string& out)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return;
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code e;
        out += it->path().string();
        if (it->is_regular_file(e))
            out += ' ' + std::to_string(it->file_size(e)) + ' ' + std::to_string(it->last_write_time(e).time_since_epoch().count());
        out += '\n';
    }
}

// Everything the check compares, as text: a step acted when it differs.
struct Fingerprint {
    std::size_t project = 0, windows = 0, shown = 0, outside = 0;
    std::string target;
    bool operator==(const Fingerprint&) const = default;
};

Fingerprint Take(QWidget* target)
{
    Fingerprint f;
    const std::vector<unsigned char> bytes = MonkeyProjectBytes();
    f.project = HashOf(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())) ^
                (static_cast<std::size_t>(GetComandManager().GetUndoCount()) * 7919u + static_cast<std::size_t>(GetComandManager().GetRedoCount()));
    std::string windows, shown;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        windows += std::to_string(reinterpret_cast<std::uintptr_t>(top)) + ' ' + top->windowTitle().toStdString() + ' ' +
                   std::to_string(top->x()) + ',' + std::to_string(top->y()) + ',' + std::to_string(top->width()) + ',' +
                   std::to_string(top->height()) + '\n';
        Describe(top, top, target, shown);
    }
    windows += "modal " + std::to_string(reinterpret_cast<std::uintptr_t>(QApplication::activeModalWidget()));
    windows += " popup " + std::to_string(reinterpret_cast<std::uintptr_t>(QApplication::activePopupWidget()));
    f.windows = HashOf(windows);
    f.shown = HashOf(shown);
    std::string outside = std::to_string(g_outsideRequests);
    if (const QMimeData* data = QGuiApplication::clipboard()->mimeData()) {
        for (const QString& format : data->formats()) {
            const QByteArray d = data->data(format);
            outside += ' ' + format.toStdString() + ' ' + std::to_string(HashOf(std::string_view(d.constData(), static_cast<std::size_t>(d.size()))));
        }
    }
    ListFolder(GetUserFolder(), outside);
    std::error_code ec;
    ListFolder(std::filesystem::current_path(ec).string(), outside);
    if (CMainFrame* frame = Frame()) outside += frame->IsPlaying() ? " playing" : "";
    f.outside = HashOf(outside);
    if (target) f.target = ValueOf(target);
    return f;
}

// The menu bar's item a step's path names, brought up to date as the walk's choice opens it.
QAction* MenuItem(const std::string& path)
{
    CMainFrame* frame = Frame();
    auto* main = frame && frame->Impl() ? qobject_cast<QMainWindow*>(frame->Impl()->outer.data()) : nullptr;
    if (!main) return nullptr;
    QList<QAction*> actions = main->menuBar()->actions();
    for (std::size_t from = 0;;) {
        const std::size_t sep = path.find(" > ", from);
        const std::string name = path.substr(from, sep == std::string::npos ? std::string::npos : sep - from);
        QAction* found = nullptr;
        for (QAction* a : actions) {
            QString text = a->text();
            if (const int tab = text.indexOf('\t'); tab >= 0) text = text.left(tab);
            text.remove('&');
            if (!a->isSeparator() && text.trimmed().toStdString() == name) found = a;
        }
        if (!found) return nullptr;
        if (sep == std::string::npos) return found->menu() ? nullptr : found;
        if (!found->menu()) return nullptr;
        emit found->menu()->aboutToShow();
        actions = found->menu()->actions();
        from = sep + 3;
    }
}

std::string Field(const std::string& text, const std::string& key)
{
    const std::string start = key + "=";
    std::size_t at = text.find(" " + start);
    if (at == std::string::npos) return {};
    at += start.size() + 1;
    if (at < text.size() && text[at] == '"') {
        std::string value;
        for (std::size_t i = at + 1; i < text.size() && text[i] != '"'; ++i) {
            if (text[i] == '\\' && i + 1 < text.size()) ++i;
            value += text[i];
        }
        return value;
    }
    return text.substr(at, text.find(' ', at) - at);
}

// Whether a click at the step's point lands on the control itself, in the window that takes
// input now.
bool ClickLandsOn(QWidget* target, const std::string& text)
{
    QWidget* top = target->window();
    if (!top || !top->isVisible()) return false;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != top) return false;
    const std::string at = Field(text, "at");
    const std::size_t comma = at.find(',');
    if (comma == std::string::npos) return false;
    const QPoint local(target->width() * std::atoi(at.c_str()) / 1000, target->height() * std::atoi(at.c_str() + comma + 1) / 1000);
    QWidget* hit = top->childAt(target->mapTo(top, local));
    if (!hit) hit = top;
    for (QWidget* w = hit; w; w = w->parentWidget())
        if (w == target) return true;
    // The owner-drawn control's own window holds the toolkit's widget the walk aims at.
    for (QWidget* w = target; w; w = w->parentWidget())
        if (w == hit) return hit != top;
    return false;
}

// A button that shows itself chosen: a checked box or radio, the current tool, a pressed-in
// picture button.
bool Checked(QAbstractButton* button)
{
    if (button->isChecked()) return true;
    CWnd* wnd = AfxWndOfWidget(button);
    if (auto* picture = dynamic_cast<CBmpBtn*>(wnd)) return picture->GetCheck() != 0;
    return wnd && wnd->SendMessage(BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// A dialog template the walk opened on its own, with no class of the program behind it: its
// buttons have no handler but the standard ones.
bool InBareDialog(QWidget* control)
{
    CWnd* top = AfxWndOfWidget(control->window());
    return top && typeid(*top) == typeid(CDialog);
}

// A window shown while the step's input was handled, and gone by the time the loop is idle (a
// file dialog or a message box the walk's script answered at once), was opened.
struct ShownWatch : QObject {
    bool shown = false;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            if (auto* w = qobject_cast<QWidget*>(o); w && w->isWindow()) shown = true;
        return false;
    }
};
ShownWatch& Shown()
{
    static ShownWatch* watch = new ShownWatch;
    return *watch;
}

// The ticks of the menu that holds the item, brought up to date as the menu opens.
std::string Ticks(const std::string& path)
{
    QAction* item = path.empty() ? nullptr : MenuItem(path);
    auto* menu = item ? qobject_cast<QMenu*>(item->parent()) : nullptr;
    std::string ticks;
    if (menu)
        for (QAction* a : menu->actions()) ticks += a->isChecked() ? '1' : '0';
    return ticks;
}

struct Judged {
    bool on = false;
    std::string menuPath;
    std::string ticks;
    std::string what;
    QPointer<QWidget> target;
    QPointer<QComboBox> list;
    int listItem = -1;
    bool listChanged = false;
    QMetaObject::Connection listWatch;
    Fingerprint before;
    bool played = false;  // a preview played while the step's input was handled
};
Judged g_judged;

// Whether a preview plays is looked at while the step runs: a short one (a project of one
// frame) has ended by the time the loop is idle, and it acted. Preview mode plays in its own
// window, and may end on the picture it started from.
QTimer& PlayWatch()
{
    static QTimer* timer = [] {
        auto* t = new QTimer;
        t->setInterval(5);
        QObject::connect(t, &QTimer::timeout, [] {
            if (MonkeyPreviewPlays()) g_judged.played = true;
        });
        return t;
    }();
    return *timer;
}

void Forget()
{
    if (g_judged.listWatch) QObject::disconnect(g_judged.listWatch);
    g_judged = Judged{};
    PlayWatch().stop();
    qApp->removeEventFilter(&Shown());
}

void BeforeStep()
{
    Forget();

    const MonkeyStepInfo& step = MonkeyCurrentStep();
    if (step.playing || step.recordingScreen || step.working || QApplication::activePopupWidget()) return;
    // A tool that holds the mouse (a curve being drawn point by point) takes the next click
    // wherever it lands, to end what it draws.
    if (::GetCapture()) return;
    if (CMainFrame* frame = Frame(); frame && frame->IsPlaying()) return;
    const std::string& text = step.text;
    const std::string verb = text.substr(0, text.find(' '));
    if (verb == "menu") {
        if (QApplication::activeModalWidget()) return;
        QAction* item = MenuItem(Field(text, "path"));
        if (!item || !item->isEnabled() || item->isChecked()) return;
        // A command that is one choice of a set (a submenu whose one current choice is ticked,
        // as the effects are): chosen, it becomes the choice or acts otherwise. A plain command may
        // find its effect in place (Gray on a grey picture, Actual Size at actual size): its
        // greying would need the command run to know.
        // A submenu is a menu whose own action sits in another menu. (The action's parent is the
        // menu itself, so it tells nothing: a menu of the menu bar with one ticked item, as View
        // is with one bar shown, would pass for a set of choices.) A menu of the menu bar is none,
        // even while it sits in the bar's overflow menu as well, as it does in a narrow window.
        auto* menu = qobject_cast<QMenu*>(item->parent());
        if (!menu) return;
        const QList<QObject*> holders = menu->menuAction()->associatedObjects();
        if (std::none_of(holders.begin(), holders.end(), [](QObject* o) { return qobject_cast<QMenu*>(o) != nullptr; })) return;
        if (std::any_of(holders.begin(), holders.end(), [](QObject* o) { return qobject_cast<QMenuBar*>(o) != nullptr; })) return;
        int ticked = 0;
        for (QAction* a : menu->actions()) ticked += a->isChecked() ? 1 : 0;
        if (ticked != 1) return;
        g_judged.menuPath = Field(text, "path");
        g_judged.what = "the menu command " + g_judged.menuPath;
    } else if (step.target && !step.targetDisabled && !step.targetHidden && !InBareDialog(step.target)) {
        if (verb == "click") {
            auto* button = qobject_cast<QAbstractButton*>(step.target);
            if (!button || Checked(button) || !ClickLandsOn(step.target, text)) return;
            // A plain button with neither words nor picture is a grip (the timeline's splitter):
            // it is dragged, and a click on it asks for nothing.
            if (button->text().isEmpty() && button->icon().isNull() && !dynamic_cast<CBmpBtn*>(AfxWndOfWidget(button)))
                return;
            g_judged.what = "the button \"" + Field(text, "name") + "\" (id " + Field(text, "id") + ") in " + Field(text, "in");
        } else if (verb == "wheel" || verb == "type") {
            auto* list = qobject_cast<QComboBox*>(step.target);
            if (!list) return;
            g_judged.list = list;
            g_judged.listItem = list->currentIndex();
            g_judged.listWatch = QObject::connect(list, &QComboBox::currentIndexChanged, list, [](int index) {
                if (index != g_judged.listItem) g_judged.listChanged = true;
            });
            g_judged.what = "the list \"" + Field(text, "name") + "\" (id " + Field(text, "id") + ") in " + Field(text, "in");
        } else {
            return;
        }
        g_judged.target = step.target;
    } else {
        return;
    }
    g_judged.on = true;
    g_judged.before = Take(g_judged.target);
    g_judged.ticks = Ticks(g_judged.menuPath);
    PlayWatch().start();
    Shown().shown = false;
    qApp->installEventFilter(&Shown());
}

std::string AfterStep()
{
    if (!g_judged.on) return {};
    Judged judged = std::move(g_judged);
    const bool windowShown = Shown().shown;
    Forget();
    if (windowShown) return {};
    if (judged.listWatch) QObject::disconnect(judged.listWatch);
    // A list is judged only where the step chose another item in it: one left on its item chose
    // what it had.
    if (judged.list && !judged.listChanged) return {};
    if (judged.played) return {};
    // The control may be gone with what it did (a dialog's Ok): that acted.
    if (judged.target.isNull() && !judged.what.starts_with("the menu")) return {};
    const auto same = [&] { return Take(judged.target) == judged.before && Ticks(judged.menuPath) == judged.ticks; };
    if (!same()) return {};
    // What the command asked for may come a moment later (a timer, a posted message).
    PumpUntil([] { return false; }, 100);
    if (!same()) return {};
    if (judged.list)
        return "enabled and inert: " + judged.what + " took another item and went back to item " +
               std::to_string(judged.listItem) + ", and nothing else changed";
    return "enabled and inert: " + judged.what + " changed nothing: not the project, no window, nothing shown";
}

const MonkeyCheckRegistrar g_inert(MonkeyCheck{
    "enabled-and-inert",
    [] {
        Forget();
        // What the program asks the desktop to open or start acts outside it: counted, not done.
        SetShellOpenHandler([](const std::string&) {
            ++g_outsideRequests;
            return true;
        });
        SetStartProgramHandler([](const std::string&, const std::vector<std::string>&) {
            ++g_outsideRequests;
            return true;
        });
    },
    AfterStep,
    {},
    BeforeStep,
});

} // namespace
