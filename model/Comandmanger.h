#pragma once

// The process-wide undo manager: two rings of serialised command records. Undo takes the newest
// record (or chained pair) of the undo ring, moves it to the redo ring and undoes it; Redo does
// the same the other way round. Every edit the user can undo passes through here, so the project
// is marked modified here: when an edit is recorded, undone or redone.

#include "model/ComandRing.h"
#include "platform/CmdTarget.h"

#include <memory>

class CArchive;
class CComand;

class CComandmanger : public CCmdTarget {
    DECLARE_DYNCREATE(CComandmanger)

public:
    // Rings of the given number of entries each (at least 2).
    explicit CComandmanger(int entries = 2);
    ~CComandmanger() override;

    // Writes the command's record into the undo ring. A keep redo of 0 (a single edit, or the
    // before half of a pair) drops what could be redone; 1 (the after half) keeps it. A single
    // record, or an after half that differs from its before half, marks the project modified.
    // Returns 1.
    int Push(CComand* command, int keepRedo);
    // Undoes the newest record or chained pair; 0 when there is nothing to undo.
    int Undo();
    int Redo();
    // Takes the next record and undoes (redoes) it whatever its single flag.
    int UndoNext();
    int RedoNext();
    void Clear();
    int CanUndo() const { return m_undoRing.IsEmpty() ? 0 : 1; }
    int CanRedo() const { return m_redoRing.IsEmpty() ? 0 : 1; }

    const CComandRing& GetUndoRing() const { return m_undoRing; }
    int GetUndoCount() const { return m_undoRing.GetRecordCount(); }
    int GetRedoCount() const { return m_redoRing.GetRecordCount(); }
    // The record at a position of the undo ring, 0 the oldest.
    const std::vector<BYTE>& GetUndoRecord(int i) const { return m_undoRing.GetRecord(i); }
    const CComandRing& GetRedoRing() const { return m_redoRing; }

private:
    // Moves the newest record of one ring to the other and runs it; with chain, a chained
    // record hands over to the record below it.
    int Step(CComandRing& from, CComandRing& to, bool undo, bool chain);

    CComandRing m_undoRing;
    CComandRing m_redoRing;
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
