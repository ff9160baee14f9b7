// Escape, Cancel and a field's own undo take back exactly what they take back. After the field
// driver's Escape in a field of a page, or its Ctrl+Z back to the value the field showed before
// the first key, the project's saved bytes, both undo rings and the save question are what they
// were before the first key; after a dialog of the program's own is cancelled (Escape, its close
// box, its Cancel button, Escape in one of its fields) and the project and its painter selection
// stand again as they stood when the dialog came up, the rings and the save question are as they
// were then too.

#include "shell/tests/MonkeyCheck.h"
#include "shell/tests/MonkeyWalk.h"

#include "model/Comandmanger.h"
#include "model/ProjectBytes.h"
#include "model/Scene.h"
#include "paint/SelectionArea.h"
#include "platform/Archive.h"
#include "platform/Dialog.h"
#include "platform/MemFile.h"
#include "platform/WndImpl.h"
#include "shell/SkarvelDoc.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

namespace {

// What Escape, Cancel and a field's undo must leave as they found it.
struct Standing {
    std::vector<BYTE> project;
    // The painter selection: no saved byte, but Select All records it as a step of its own.
    std::vector<BYTE> selection;
    std::vector<std::vector<BYTE>> undo, redo;
    bool open = false;
    bool asks = false;
    // How often the history was emptied: a project replaced or saved starts a history of its own
    // (File > New goes on to the new project once its Project Setup is cancelled).
    long clears = 0;
    bool known = false;
};

Standing Now()
{
    Standing s;
    CComandmanger* manager = FindComandManager();
    CSkarvelDoc* doc = GetSkarvelDoc();
    if (!FindScene() || !manager || !doc) return s;
    s.project = ProjectBytes();
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        GetScene().GetSelectionArea().Serialize(ar);
        ar.Close();
    }
    s.selection = file.Detach();
    for (int i = 0; i < manager->GetUndoRing().GetRecordCount(); ++i) s.undo.push_back(manager->GetUndoRing().GetRecord(i));
    for (int i = 0; i < manager->GetRedoRing().GetRecordCount(); ++i) s.redo.push_back(manager->GetRedoRing().GetRecord(i));
    s.open = manager->HasOpenPair();
    s.clears = manager->GetClears();
    s.asks = doc->WouldAskToSave();
    s.known = true;
    return s;
}

// What differs, in words; empty when nothing does.
std::string Differences(const Standing& was, const Standing& is)
{
    std::string out;
    if (was.project != is.project) out += "the project's saved bytes changed; ";
    if (was.selection != is.selection) out += "the painter selection changed; ";
    if (was.undo != is.undo || was.open != is.open) out += "the undo ring changed (" + std::to_string(was.undo.size()) + " records, now " + std::to_string(is.undo.size()) + "); ";
    if (was.redo != is.redo) out += "the redo ring changed (" + std::to_string(was.redo.size()) + " records, now " + std::to_string(is.redo.size()) + "); ";
    if (was.asks != is.asks) out += is.asks ? "File > New would now ask \"Save changes?\"; " : "File > New would no longer ask \"Save changes?\"; ";
    return out;
}

std::string Field(const std::string& line, const std::string& key)
{
    const std::string mark = " " + key + "=";
    const size_t at = line.find(mark);
    if (at == std::string::npos) return {};
    size_t from = at + mark.size();
    if (from < line.size() && line[from] == '"') {
        std::string value;
        for (++from; from < line.size() && line[from] != '"'; ++from) {
            if (line[from] == '\\' && from + 1 < line.size()) ++from;
            value += line[from];
        }
        return value;
    }
    return line.substr(from, line.find(' ', from) - from);
}

bool Verb(const std::string& line, const char* verb) { return line.rfind(std::string(verb) + " ", 0) == 0; }

CDialog* DialogUp()
{
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? dynamic_cast<CDialog*>(AfxWndOfWidget(modal)) : nullptr;
}

struct Watch {
    // The field step under way: the field, its text and the standing before its first key.
    QPointer<QWidget> field;
    std::string fieldText;
    Standing beforeField;
    bool judgeField = false;
    // The dialogs up, the innermost last, each with the standing it came up on.
    struct Shown {
        QPointer<QWidget> window;
        const QWidget* identity;  // compared with the step's modal window, also once it is gone
        std::string title;
        Standing standing;
    };
    std::vector<Shown> dialogs;
    // The standing each dialog window came up on, taken as it is shown: a dialog whose work
    // starts as its loop runs ("Render Process" records its before half at once) has changed the
    // history by the time the walk's next tick sees it.
    std::vector<std::pair<QPointer<QWidget>, Standing>> shownOn;
};
Watch g_watch;

// Notes the standing as each dialog of the program's own is shown.
class ShowWatch : public QObject {
public:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::Show) return false;
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget || !widget->isWindow() || !dynamic_cast<CDialog*>(AfxWndOfWidget(widget))) return false;
        std::erase_if(g_watch.shownOn, [widget](const auto& s) { return !s.first || s.first == widget; });
        g_watch.shownOn.emplace_back(widget, Now());
        return false;
    }
};

void Begin()
{
    g_watch = Watch{};
    static ShowWatch* watch = nullptr;
    if (!watch) {
        watch = new ShowWatch;
        qApp->installEventFilter(watch);
    }
}

// The standing the dialog window came up on: as it was shown, else as it is now.
Standing CameUpOn(QWidget* window)
{
    for (const auto& [shown, standing] : g_watch.shownOn)
        if (shown == window) return standing;
    return Now();
}

void BeforeStep()
{
    const MonkeyStepInfo& step = MonkeyCurrentStep();
    g_watch.judgeField = false;
    g_watch.field = nullptr;
    if (!Verb(step.text, "field") || !step.target || step.targetDisabled || step.targetHidden) return;
    const std::string end = Field(step.text, "end");
    const bool inDialog = Field(step.text, "in").rfind("dialog ", 0) == 0;
    // Escape in a dialog's field cancels the dialog: that is judged as the dialog's Cancel.
    if (end != "undo" && !(end == "escape" && !inDialog)) return;
    // A field that holds typing of an earlier step has no value of its own to come back to: one
    // the keyboard is elsewhere in holds what it committed when it was left.
    if (QApplication::focusWidget() == step.target || step.target->isAncestorOf(QApplication::focusWidget())) return;
    if (FindComandManager() && FindComandManager()->HasOpenPair()) return;
    g_watch.field = step.target;
    g_watch.fieldText = MonkeyFieldText(step.target);
    g_watch.beforeField = Now();
    g_watch.judgeField = g_watch.beforeField.known;
}

bool CancelsDialog(const std::string& line)
{
    if (Verb(line, "escape") || Verb(line, "close")) return true;
    if (Verb(line, "key")) return Field(line, "keys") == "Escape";
    if (Field(line, "in").rfind("dialog ", 0) != 0) return false;
    if (Verb(line, "click")) return Field(line, "id") == "2";
    if (Verb(line, "field")) return Field(line, "end") == "escape";
    return false;
}

std::string AfterStep()
{
    const MonkeyStepInfo& step = MonkeyCurrentStep();
    std::string broke;
    if (g_watch.judgeField) {
        g_watch.judgeField = false;
        // Judged only once the field shows again what it showed before the first key (Ctrl+Z
        // that does not get back there is judged by the undo check) and the project is still
        // the one the step began in.
        const bool back = g_watch.field && MonkeyFieldText(g_watch.field) == g_watch.fieldText;
        const std::string end = Field(step.text, "end");
        if (back || end == "escape") {
            const Standing now = Now();
            if (now.known && now.clears == g_watch.beforeField.clears) {
                const std::string what = Differences(g_watch.beforeField, now);
                if (!what.empty())
                    broke += (end == "escape" ? std::string("Escape in the field") : std::string("the field's undo back to its value")) +
                             " did not leave things as they were before the first key: " + what;
            }
        }
    }
    // The dialogs gone in this step; a cancelled one is judged against what it came up on.
    const bool cancelled = step.modal && CancelsDialog(step.text);
    while (!g_watch.dialogs.empty()) {
        Watch::Shown& top = g_watch.dialogs.back();
        if (top.window && top.window->isVisible()) break;
        const bool wasTheOneUp = top.identity == step.modal;
        if (cancelled && wasTheOneUp && top.standing.known) {
            const Standing now = Now();
            if (now.known && now.clears == top.standing.clears && now.project == top.standing.project &&
                now.selection == top.standing.selection) {
                const std::string what = Differences(top.standing, now);
                if (!what.empty()) broke += "the cancelled dialog \"" + top.title + "\" left the project as it found it but not its history: " + what;
            }
        }
        g_watch.dialogs.pop_back();
    }
    if (DialogUp()) {
        QWidget* window = QApplication::activeModalWidget();
        bool known = false;
        for (const Watch::Shown& s : g_watch.dialogs) known = known || s.window == window;
        if (!known) g_watch.dialogs.push_back({window, window, window->windowTitle().toStdString(), CameUpOn(window)});
    }
    return broke;
}

const MonkeyCheckRegistrar g_exact{MonkeyCheck{
    "escape-exact",
    Begin,
    AfterStep,
    nullptr,
    BeforeStep,
}};

}  // namespace
