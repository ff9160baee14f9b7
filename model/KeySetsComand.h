#pragma once

// A before or after snapshot of the key sets and frame ranges of several objects. Reading the
// record writes them back, so Undo and Redo only tell the views.

#include "model/Comand.h"

class CKeySetsComand : public CComand {
public:
    CKeySetsComand() : CComand(ComandType::KeySets, 0) {}
    // Pushes itself with a copy of exactly the given object indices.
    CKeySetsComand(const std::vector<int>& indices, int keepRedo);

    void Redo() override;
    void Undo() override;
    void Serialize(CArchive& ar) override;

private:
    std::vector<int> m_indices;
};
