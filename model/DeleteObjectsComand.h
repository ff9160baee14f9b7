#pragma once

// Undo of deleting several objects at once.

#include "model/ObjectComand.h"

class CDeleteObjectsComand : public CObjectComand {
public:
    CDeleteObjectsComand() : CObjectComand(ComandType::DeleteObjects, 1) {}

    // The ascending indices of the objects about to be deleted; records them and pushes.
    void Record(const std::vector<int>& indices);
    void Redo() override;
    void Undo() override;
    void Serialize(CArchive& ar) override;

private:
    std::vector<int> m_indices;
};
