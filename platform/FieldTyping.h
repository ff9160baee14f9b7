#pragma once

// A one-line text or number field keeps no undo history of its own. What it holds is its
// committed text (what the program last put there, or what Return, Tab or leaving the field
// committed) and, while the user types, that typing. The typing is the latest thing the user
// did: Ctrl+Z, Escape and the main window's Undo take the whole of it back, the project
// included, and never go past the committed text; Ctrl+Y and Redo give it again. What the typing
// changed in the project (a value applied as it is typed) is the project's open step, so the
// undo history taking it back leaves the project as it stood before the first key, and its Redo
// gives it again. What it changed only in the field the field takes back itself.

#include "platform/WinUser.h"

class QKeyEvent;
class QLineEdit;
class QObject;
class QWidget;

// What the project's undo history does with a field's typing; installed by the history.
class CFieldTypingHistory {
public:
    virtual ~CFieldTypingHistory() = default;
    // The field's first key since its text was committed: what changes from now on until the
    // typing ends is the typing's.
    virtual void TypingBegins() = 0;
    // The typing was committed (Return, Tab, leaving the field, the program setting the text).
    virtual void TypingEnds() = 0;
    // Whether the open typing has changed the project so far.
    virtual bool TypingChangedProject() const = 0;
    // Takes back in the project what the open typing changed there, as an Undo does (Redo gives
    // it again; with forget, as Escape does, nothing is left to redo either), and ends the
    // typing. False when the typing had changed nothing there.
    virtual bool TakeTypingBack(bool forget) = 0;
    // A count that changes whenever the history does (a step recorded, undone or redone, the
    // history emptied): a field gives its own typing back only while it stays the same.
    virtual long Stamp() const = 0;
};

// The history the fields report to, or none (then typing is only the field's).
void AfxSetFieldTypingHistory(CFieldTypingHistory* history);

// The field with the keyboard holds typing it has not committed.
bool AfxFieldHoldsTyping();
// Takes back the typing of the field with the keyboard, as its Ctrl+Z does: the project as it
// was before the first key, the field showing its committed text. False when no field holds
// typing.
bool AfxUndoFieldTyping();
// The field with the keyboard took typing back itself (the project did not hold it) and nothing
// has happened since: Redo gives that typing back.
bool AfxFieldCanRedoTyping();
bool AfxRedoFieldTyping();

// Internal to the platform layer.
// Every one-line edit's widget is given its typing state when it is made.
void AfxAttachFieldTyping(QLineEdit* line, HWND hwnd);
// The program set the field's text: that is its committed text now.
void AfxFieldTextSet(QWidget* line);
// Whether the field holds typing / has typing of its own to give back (EM_CANUNDO and the
// accelerators' judgement of Ctrl+Z and Ctrl+Y).
bool AfxFieldHoldsTypingOf(QWidget* line);
bool AfxFieldCanRedoTypingOf(QWidget* line);
// A key press about to reach the field (ahead of the widget): opens the typing at the first key
// that edits, commits on Return, takes the typing back on Escape, and answers Ctrl+Z and Ctrl+Y
// itself. True when the key is used up here.
bool AfxFieldTypingKey(QObject* line, const QKeyEvent* key);
// EM_UNDO of a plain edit: the committed text back, quietly or told to the owner as a change.
void AfxFieldRestoreCommitted(QWidget* line, bool quiet);
// The field lost the keyboard (other than to a menu): its typing is committed.
void AfxFieldTypingFocusOut(QObject* line);
