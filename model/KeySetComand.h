#pragma once

// A before or after snapshot of one object's key set. Reading the record writes the keys back, so
// Undo and Redo only tell the views.

#include "model/Comand.h"

class CKeySetComand : public CComand {
public:
    CKeySetComand() : CComand(ComandType::KeySet, 0) {}
    // Pushes itself.
    CKeySetComand(int objectIndex, int keepRedo);

    void Redo() override;
    void Undo() override;
    void Serialize(CArchive& ar) override;

private:
    std::int32_t m_index = -1;
};
