#pragma once

// A ring of a fixed number of undo records. Pushing into a full ring overwrites the oldest
// records; it never leaves half of a before/after pair behind, because an after record whose
// before record is gone would undo into nothing.

#include "platform/WinTypes.h"

#include <cstddef>
#include <vector>

// One slot of the ring: the bytes of one record and whether the record is chained to the one
// below it.
struct CComandEntry {
    std::vector<BYTE> bytes;
    int chained = 0;
};

class CComandRing {
public:
    // At least two entries: a pair must fit.
    explicit CComandRing(int entries);

    // Stores one record on top. When the ring is full, the oldest records go: the unit that the
    // oldest record belongs to, read as Undo reads the ring from the newest record down (a chained
    // record takes the one below it), goes whole. Returns 1.
    int Push(std::vector<BYTE> bytes, int chained);
    int Push(const BYTE* bytes, std::size_t length, int chained)
    {
        return Push(std::vector<BYTE>(bytes, bytes + length), chained);
    }
    // Takes back the newest Push whole: its record goes, and the records it pushed out of a full
    // ring come back. Only right after that Push; 0 when there is none to take back.
    int Unpush();
    // Takes the newest record; 0 when the ring is empty.
    int Pop(std::vector<BYTE>& bytes);
    void Clear();
    // From now on the records that pushes put out of a full ring are held (less those an Unpush
    // brought back), so that what a run of edits pushed out can come back once those edits are
    // taken back again. A new call starts afresh.
    void KeepPushedOut();
    // Puts the records held since KeepPushedOut back below the oldest record, as far as there is
    // room, and holds none any more. Nothing when none were put out.
    void RestorePushedOut();
    // The records are held no longer.
    void StopKeepingPushedOut();

    int IsEmpty() const { return m_count == 0 ? 1 : 0; }
    int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
    int GetRecordCount() const { return m_count; }
    // The record at a position, 0 the oldest.
    const std::vector<BYTE>& GetRecord(int fromOldest) const { return m_entries[Slot(m_count - 1 - fromOldest)].bytes; }
    // The chained flags of the records held, oldest first.
    std::vector<int> GetChainFlags() const;

private:
    std::size_t Slot(int fromNewest) const;

    std::vector<CComandEntry> m_entries;
    std::size_t m_current = 0;  // the slot of the newest record
    int m_count = 0;
    // What the newest Push pushed out, oldest first, for Unpush; whether Unpush may act.
    std::vector<CComandEntry> m_pushedOut;
    bool m_canUnpush = false;
    // What pushes put out since KeepPushedOut, oldest first, while keeping.
    std::vector<CComandEntry> m_kept;
    bool m_keeping = false;
};
