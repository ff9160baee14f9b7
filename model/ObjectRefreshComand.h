#pragma once

// A before or after snapshot of the data of one object's form effect, taken around edits made in
// the effect's own editor. Reading the record writes the data back; Undo and Redo rebuild the
// effect from it.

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
};
