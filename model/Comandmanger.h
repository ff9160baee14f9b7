#pragma once

// The process-wide undo manager: commands are kept as the records their Serialize writes, newest
// last. Recording code creates a command, pushes it and destroys it.

#include "platform/WinTypes.h"

#include <vector>

class CComand;

class CComandmanger {
public:
    CComandmanger() = default;
    CComandmanger(const CComandmanger&) = delete;
    CComandmanger& operator=(const CComandmanger&) = delete;

    // Records the command; keep 0 empties the redo ring. Returns 1.
    int Push(CComand* command, int keepRedo);
    void Clear();

    int GetUndoCount() const { return static_cast<int>(m_undo.size()); }
    int GetRedoCount() const { return static_cast<int>(m_redo.size()); }
    // The record at a position of the undo ring, 0 the oldest.
    const std::vector<BYTE>& GetUndoRecord(int i) const { return m_undo[static_cast<std::size_t>(i)]; }

private:
    std::vector<std::vector<BYTE>> m_undo;
    std::vector<std::vector<BYTE>> m_redo;
};

CComandmanger& GetComandManager();
void DeleteComandManager();
