#pragma once

// A before or after snapshot of the data of one object's form effect and of its key set, with
// the frame it was taken at, around edits made in the effect's own editor. Reading the record
// writes them back; Undo and Redo rebuild the effect from it.

#include "model/Comand.h"

class CGraphObj;

class CObjectRefreshComand : public CComand {
public:
    CObjectRefreshComand() : CComand(ComandType::ObjectRefresh, 0) {}
    // Pushes itself.
    CObjectRefreshComand(CGraphObj* object, int keepRedo);

    void Redo() override;
    void Undo() override;
    void Serialize(CArchive& ar) override;

private:
    void Refresh();

    std::int32_t m_index = -1;
    // The frame the snapshot was taken at; -1 until it is written or read.
    std::int32_t m_recordedAt = -1;
};
