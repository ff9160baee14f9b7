#pragma once

// The process-wide undo manager: two rings of serialised command records. Undo takes the newest
// record (or chained pair) of the undo ring, moves it to the redo ring and undoes it; Redo does
// the same the other way round. Every edit the user can undo passes through here, so the project
// is marked modified here: when an edit is recorded, undone or redone.

#include "model/ComandRing.h"
#include "platform/CmdTarget.h"
#include "platform/FieldTyping.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CArchive;
class CComand;
class CGraphObj;

class CComandmanger : public CCmdTarget, public CFieldTypingHistory {
    DECLARE_DYNCREATE(CComandmanger)

public:
    // Rings of the given number of entries each (at least 2).
    explicit CComandmanger(int entries = 2);
    ~CComandmanger() override;

    // Writes the command's record into the undo ring. A keep redo of 0 (a single edit, or the
    // before half of a pair) drops what could be redone, a before half only once its after half
    // shows that the edit changed something; 1 (an after half) keeps it. A single record, or an
    // after half that differs from its before half, marks the project modified.
    // The history holds only what changed the project: when the after half of a pair is the same
    // as its before half (a click that moved nothing, a typed value taken back) neither stays
    // recorded, and what the before half pushed out of a full ring comes back. Edits made
    // without a step since the last one are recorded first (ChangingWithoutStep). A record
    // whose edit will change nothing (ChangesNothing) is no step either, nor a pair whose halves
    // differ only in what Save does not write (SavedFingerprint). An edit made while a pair
    // whose present cannot be recorded is open (one made by a command in the middle of its own
    // edit) is recorded as a step of its own below that pair, which stays open. Returns 1.
    int Push(CComand* command, int keepRedo);
    // Undoes the newest record or chained pair; 0 when there is nothing to undo. Edits made
    // without a step since the last one are first recorded as a step, so that this takes them
    // back and Redo gives them again. While the field with the keyboard holds typing, that
    // typing is what is undone (the project as before its first key, the field at its committed
    // value), and Redo does nothing over it.
    int Undo();
    int Redo();
    // Takes the next record and undoes (redoes) it whatever its single flag.
    int UndoNext();
    int RedoNext();
    void Clear();
    // Neither while a window holds the mouse capture: a drag under way (a tool's or an editor's
    // loop that dispatches other messages while the button is held) works on objects that a step
    // would replace or delete under it. Undo, Redo and the Next forms do nothing then and give 0.
    // Undo is possible also while a field holds typing, Redo also while a field can give its own
    // typing back, Redo not while a field holds typing.
    int CanUndo() const;
    int CanRedo() const;

    // An edit that records no undo step of its own is about to change an object of the scene (a
    // simulated control's page, a painter's name, a lattice reset, an object's frame range, a
    // particle curve). The first such edit of the object since the last step keeps the object as
    // it stands; the next step, Undo or Redo records what those edits changed as a step of its
    // own first, so that no undo or redo throws the change away, and typing a whole name is one
    // step. Nothing while the open pair is the object's own (its after half takes the change) or
    // one whose present cannot be recorded, nor while a step is undone or redone (the views
    // following it).
    void ChangingWithoutStep(const CGraphObj* object);
    // The same for the project's settings (a render quality chosen in an export dialog): the first
    // such change since the last step keeps the settings as they stand.
    void ChangingSettingsWithoutStep();
    // Records the edits made without a step since the last step, the settings' and each object's
    // as a pair of its own; one that changed nothing records nothing.
    void RecordChangesWithoutStep();

    const CComandRing& GetUndoRing() const { return m_undoRing; }
    int GetUndoCount() const { return m_undoRing.GetRecordCount(); }
    int GetRedoCount() const { return m_redoRing.GetRecordCount(); }
    // The record at a position of the undo ring, 0 the oldest.
    const std::vector<BYTE>& GetUndoRecord(int i) const { return m_undoRing.GetRecord(i); }
    const CComandRing& GetRedoRing() const { return m_redoRing; }
    // How many steps the edits have recorded, and how many steps Undo and Redo have taken, since
    // the manager was made: from them a watcher of the history tells what happened to it.
    long GetRecordedSteps() const { return m_recordedSteps; }
    long GetUndoneSteps() const { return m_undoneSteps; }
    long GetRedoneSteps() const { return m_redoneSteps; }
    // How many records Undo or Redo found it could not read (each was told to the user).
    long GetUnreadableRecords() const { return m_unreadableRecords; }
    // How many times the history was emptied (a project replaced or saved): the steps recorded
    // before then are no longer the history's.
    long GetClears() const { return m_clears; }
    // Called as each Undo (true) or Redo (false) begins, once what was still under way is
    // recorded and before anything is taken back: where a watcher of the history sees the
    // project the newest step left, also when that step was recorded a moment before (a
    // dialog's Ok, then Ctrl+Z), and in which order Undo and Redo came.
    void SetSteppingWatch(std::function<void(bool undo)> watch) { m_steppingWatch = std::move(watch); }
    // An edit's before half is recorded and its after half has not come yet (a value still being
    // typed, a slider still held).
    bool HasOpenPair() const { return m_open; }
    // An edit made without a step since the last step waits to be recorded as a step of its own.
    bool HasChangesWithoutStep() const { return !m_loose.empty() || !m_looseSettings.empty(); }
    // A number of the pair now open, new with each pair; 0 when none is open. An editor that
    // opened a pair tells by it whether its pair is still the open one (an Undo, Redo or a
    // field's typing taken back may have closed it meanwhile).
    long GetOpenPairSerial() const { return m_open ? m_pairSerial : 0; }

    // A field's typing (see platform/FieldTyping.h). Its first key marks where the history
    // stands; what is recorded or changed without a step until the typing ends is the typing's,
    // and taking the typing back undoes all of it. Typing that begins while another edit's pair
    // is open is that edit's and is left to it.
    void TypingBegins() override;
    void TypingEnds() override;
    bool TypingChangedProject() const override;
    bool TakeTypingBack(bool forget) override;
    long Stamp() const override { return m_recordedSteps + m_undoneSteps + m_redoneSteps + m_clears; }

    // The whole history as it stands now (both rings, an open pair, the edits made without a
    // step), for PutBack once what was done since is known to have been taken back.
    struct Mark;
    std::unique_ptr<Mark> TakeMark() const;
    // The history as the mark found it: the steps recorded, undone and redone since are gone, as
    // if they had never been made. Nothing when the history was emptied since.
    void PutBack(const Mark& mark);
    // How many times PutBack gave the history back: a watcher of the history knows from it that
    // its picture of the rings no longer holds.
    long GetPutBacks() const { return m_putBacks; }
    // Called once, when the history next takes an edit (a record, an edit without a step noted),
    // right after its record is made: for a before half, or an edit without a step, while the
    // project still stands as it did before the edit. Also when it records what was under way
    // before (an open pair closed, edits without a step recorded as steps as a field's typing
    // begins), the project standing as those edits left it. Not for Undo and Redo themselves.
    void SetBeforeChange(std::function<void()> told) { m_beforeChange = std::move(told); }

private:
    // Moves the newest record of one ring to the other and runs it; with chain, a chained
    // record hands over to the record below it.
    int Step(CComandRing& from, CComandRing& to, bool undo, bool chain);
    // A before half still waiting for its after half when something else comes: the present is
    // recorded as its after half (nothing when the edit has changed nothing so far).
    // With objectIndex: the index of the object whose pair it closed (-1 when none or another
    // kind of pair).
    void CloseOpenPair(int* objectIndex = nullptr);
    // Into the undo ring; a keep redo of 0 drops what could be redone.
    void Store(std::vector<BYTE> bytes, int keepRedo);
    void WillChange();
    // The open pair's present can be recorded as its after half (CloseOpenPair).
    bool CanRecordPresentOfOpenPair() const;
    bool MergesIntoTypingsLastStep(const std::vector<BYTE>& after) const;
    // The newest pair set aside for an edit made inside it is put back on top and open again,
    // once nothing else is open.
    void ResumeSuspended();

    CComandRing m_undoRing;
    CComandRing m_redoRing;
    // The newest record is a before half waiting for its after half.
    bool m_open = false;
    // An object changed without a step since the last step, and its record from before.
    struct LooseChange {
        const CGraphObj* object;
        int index;
        std::vector<BYTE> before;
        // What Save would write of it then (CComand::SavedFingerprint).
        std::uint64_t print;
    };
    std::vector<LooseChange> m_loose;
    // The project's settings record from before a change without a step; empty when none waits.
    std::vector<BYTE> m_looseSettings;
    // Before halves set aside, each for an edit made while its pair was open, the newest last,
    // with the number of its pair.
    struct SuspendedPair {
        std::vector<BYTE> before;
        long serial;
        std::uint64_t print;
        int object;
    };
    std::vector<SuspendedPair> m_suspended;

public:
    struct Mark {
        CComandRing undo, redo;
        bool open;
        std::vector<LooseChange> loose;
        std::vector<BYTE> looseSettings;
        long clears;
        std::vector<SuspendedPair> suspended;
        long pairSerial;
        std::uint64_t openPrint;
        int openObject;
    };

private:
    int m_stepping = 0;
    long m_recordedSteps = 0;
    long m_undoneSteps = 0;
    long m_unreadableRecords = 0;
    long m_redoneSteps = 0;
    long m_clears = 0;
    // The number of the pair now open (or last open), and how many pairs have been opened: a
    // pair set aside gets its own number back when it is open again, and no new pair reuses one.
    long m_pairSerial = 0;
    // What Save would write of what the open before half holds (CComand::SavedFingerprint).
    std::uint64_t m_openPrint = 0;
    // The index of the object whose record the open before half holds; -1 for another record.
    int m_openObject = -1;
    long m_pairsOpened = 0;
    // A field's typing is open: the steps recorded when it began, and whether it began inside a
    // pair of another edit.
    bool m_typing = false;
    bool m_typingInsidePair = false;
    long m_typingMark = 0;
    // What could be redone when the typing began: its first step forgets it, and Escape, which
    // leaves the history as before the first key, gives it back.
    CComandRing m_redoAtTyping{2};
    // The typing's last step, while nothing has been recorded after it: a later key's step of
    // the same kind merges into it.
    struct TypingStep {
        long steps = -1;
        int type = -1;
    } m_typingStep;
    long m_putBacks = 0;
    std::function<void(bool undo)> m_steppingWatch;
    std::function<void()> m_beforeChange;
};

// The manager, made on first use with rings of twice the undo steps of the system settings, the
// steps held to 1 .. 32.
CComandmanger& GetComandManager();
// The manager when it exists, else null; never makes one.
CComandmanger* FindComandManager();
void DeleteComandManager();

// Reads a record's type code and builds the command of that type, which reads the rest of its
// record. Null for a code outside 0 .. kComandTypeCount - 1, or for a type whose command is not
// part of this build; nothing more is read then.
std::unique_ptr<CComand> CComandFactory(CArchive& ar);
