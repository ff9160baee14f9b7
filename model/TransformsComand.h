#pragma once

// A before or after snapshot of the transforms of some objects. Reading the record writes the
// transforms back, so Undo and Redo only tell the views.

#include "model/Comand.h"

class CTransformsComand : public CComand {
public:
    CTransformsComand() : CComand(ComandType::Transforms, 0) {}
    // Pushes itself with a copy of exactly the given object indices.
    CTransformsComand(const std::vector<int>& indices, int keepRedo);

    void Redo() override;
    void Undo() override;
    void Serialize(CArchive& ar) override;

private:
    std::vector<int> m_indices;
};
