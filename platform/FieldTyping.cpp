#include "platform/FieldTyping.h"

#include "platform/ControlStyles.h"
#include "platform/Messages.h"
#include "platform/Wnd.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>

#include <string>
#include <unordered_map>

namespace {

CFieldTypingHistory* g_history = nullptr;

struct FieldState {
    HWND hwnd = nullptr;
    // The field's widget; read as a line edit only while it still is one (not while it is
    // being destroyed, when losing the keyboard reaches here once more).
    QPointer<QWidget> widget;
    QLineEdit* line = nullptr;
    // What the program last put into the field, or what the user last committed.
    QString committed;
    // The history was told of the typing's first key and not yet of its end.
    bool open = false;
    // Typing the field took back itself, to be given again while the history stays as it was.
    QString takenBack;
    bool hasTakenBack = false;
    long takenBackStamp = 0;
};

std::unordered_map<const QObject*, FieldState>& States()
{
    static std::unordered_map<const QObject*, FieldState> states;
    return states;
}

FieldState* StateOf(const QObject* line)
{
    auto& states = States();
    const auto found = states.find(line);
    if (found == states.end()) return nullptr;
    FieldState& s = found->second;
    s.line = qobject_cast<QLineEdit*>(s.widget.data());
    return s.line ? &s : nullptr;
}

FieldState* FocusedState() { return StateOf(QApplication::focusWidget()); }

bool Editable(const FieldState& s) { return s.line && !s.line->isReadOnly() && s.line->isEnabled(); }

bool Holds(const FieldState& s)
{
    if (!Editable(s) || !s.open) return false;
    // Typed back to the committed text, the typing may still have changed the project on the
    // way (a key made at the frame by a value applied as it was typed).
    return s.line->text() != s.committed || (g_history && g_history->TypingChangedProject());
}

bool CanRedo(const FieldState& s)
{
    return Editable(s) && s.hasTakenBack && !s.open && s.line->text() == s.committed &&
           s.takenBackStamp == (g_history ? g_history->Stamp() : 0);
}

void Begin(FieldState& s)
{
    s.hasTakenBack = false;
    if (s.open) return;
    s.open = true;
    if (g_history) g_history->TypingBegins();
}

void Commit(FieldState& s)
{
    if (s.line) s.committed = s.line->text();
    s.hasTakenBack = false;
    if (!s.open) return;
    s.open = false;
    if (g_history) g_history->TypingEnds();
}

// The whole typing back: first what it changed in the project, then the field's text. Escape
// forgets it: nothing is left to redo.
void TakeBack(FieldState& s, bool forget = false)
{
    const QString typed = s.line->text();
    const HWND hwnd = s.hwnd;
    const QPointer<QLineEdit> line = s.line;
    const bool inProject = g_history && g_history->TakeTypingBack(forget);
    // The views following the project may have shown the restored value (and so committed it),
    // or closed the field's window.
    FieldState* state = line ? StateOf(line) : nullptr;
    if (!state) return;
    if (line->text() != state->committed) {
        const std::string committed = state->committed.toStdString();
        ::SendMessage(hwnd, EM_UNDO, inProject ? 1 : 0, reinterpret_cast<LPARAM>(committed.c_str()));
    }
    state = line ? StateOf(line) : nullptr;
    if (!state) return;
    state->open = false;
    if (!inProject && g_history) g_history->TypingEnds();
    state->committed = line->text();
    // Typing that lived only in the field is given back by the field; typing the project held
    // is given back by the project's Redo.
    state->hasTakenBack = !forget && !inProject && typed != state->committed;
    state->takenBack = typed;
    state->takenBackStamp = g_history ? g_history->Stamp() : 0;
}

void GiveBack(FieldState& s)
{
    const QString text = s.takenBack;
    Begin(s);
    // As the user's own edit: the field's window and its owner hear of it as of typing.
    s.line->selectAll();
    s.line->insert(text);
    s.line->setModified(true);
}

bool EditsText(const QKeyEvent* k)
{
    const Qt::KeyboardModifiers mods = k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (mods == Qt::ControlModifier) return k->key() == Qt::Key_V || k->key() == Qt::Key_X;
    if (mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    if (k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete) return true;
    const QString text = k->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

}  // namespace

void AfxSetFieldTypingHistory(CFieldTypingHistory* history) { g_history = history; }

bool AfxFieldHoldsTyping()
{
    const FieldState* s = FocusedState();
    return s && Holds(*s);
}

bool AfxUndoFieldTyping()
{
    FieldState* s = FocusedState();
    if (!s || !Holds(*s)) return false;
    TakeBack(*s);
    return true;
}

bool AfxFieldCanRedoTyping()
{
    const FieldState* s = FocusedState();
    return s && CanRedo(*s);
}

bool AfxRedoFieldTyping()
{
    FieldState* s = FocusedState();
    if (!s || !CanRedo(*s)) return false;
    GiveBack(*s);
    return true;
}

void AfxAttachFieldTyping(QLineEdit* line, HWND hwnd)
{
    FieldState& s = States()[line];
    s.hwnd = hwnd;
    s.widget = line;
    s.line = line;
    s.committed = line->text();
    QObject::connect(line, &QObject::destroyed, [line] { States().erase(line); });
    // Text that comes by no key (dropped, pasted by the middle button) is typing as well.
    QObject::connect(line, &QLineEdit::textEdited, line, [line] {
        if (FieldState* state = StateOf(line)) Begin(*state);
    });
}

void AfxFieldTextSet(QWidget* line)
{
    FieldState* s = StateOf(line);
    if (!s) return;
    Commit(*s);
}

bool AfxFieldHoldsTypingOf(QWidget* line)
{
    const FieldState* s = StateOf(line);
    return s && Holds(*s);
}

bool AfxFieldCanRedoTypingOf(QWidget* line)
{
    const FieldState* s = StateOf(line);
    return s && CanRedo(*s);
}

bool AfxFieldTypingKey(QObject* object, const QKeyEvent* k)
{
    FieldState* s = StateOf(object);
    if (!s || !Editable(*s)) return false;
    const Qt::KeyboardModifiers mods = k->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    const QPointer<QLineEdit> line = s->line;
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        // After the window has taken the Return (a number field commits on it), in the order of
        // the keys queued before it.
        PostCallToUiThread([line] {
            if (FieldState* state = line ? StateOf(line) : nullptr) Commit(*state);
        });
        return false;
    }
    if (k->key() == Qt::Key_Escape) {
        // The project as well as the text, before the window and its dialog hear the Escape.
        PostCallToUiThread([line] {
            if (FieldState* state = line ? StateOf(line) : nullptr; state && Holds(*state)) TakeBack(*state, true);
        });
        return false;
    }
    if (mods == Qt::ControlModifier && (k->key() == Qt::Key_Z || k->key() == Qt::Key_Y)) {
        // Never the widget's own undo: it would go past the committed text. A field without
        // typing to take back has no use for the key (in a modal window nothing takes it).
        if (k->key() == Qt::Key_Z) {
            if (Holds(*s)) TakeBack(*s);
        } else if (CanRedo(*s)) {
            GiveBack(*s);
        }
        return true;
    }
    // The toolkit's own undo keys of the desktop (Ctrl+Shift+Z redoes on X11) would reach the
    // widget's history past the committed text.
    if (k->matches(QKeySequence::Undo) || k->matches(QKeySequence::Redo)) return true;
    if (EditsText(k)) Begin(*s);
    return false;
}

void AfxFieldTypingFocusOut(QObject* object)
{
    if (FieldState* s = StateOf(object)) Commit(*s);
}

void AfxFieldRestoreCommitted(QWidget* widget, bool quiet)
{
    FieldState* s = StateOf(widget);
    if (!s || !s->line) return;
    const QString committed = s->committed;
    QLineEdit* line = s->line;
    if (quiet) {
        const QSignalBlocker blocker(line);
        line->setText(committed);
    } else {
        line->setText(committed);
    }
    line->setModified(false);
    line->end(false);
}
