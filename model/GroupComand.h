#pragma once

// Undo of grouping objects into a compound: the indices of the grouped objects and the index the
// compound got.

#include "model/ObjectComand.h"

class CScene;

class CGroupComand : public CObjectComand {
public:
    CGroupComand() : CObjectComand(ComandType::Group, 1) {}

    // Before grouping: the indices of the objects the grouping takes, that is the selected ones
    // whose rows are visible and unlocked, in z-order.
    void CollectSelected(CScene& scene);
    // After grouping: the compound's index; pushes.
    void Record(CGraphObj* compound);
    void Redo() override;
    void Undo() override;
    void Serialize(CArchive& ar) override;

private:
    // The frame the grouping was made at; -1 until written or read.
    std::int32_t m_recordedAt = -1;
    std::int32_t m_compoundIndex = -1;
    std::vector<int> m_indices;
};
