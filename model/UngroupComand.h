#pragma once

// Undo of ungrouping a compound: its index, and the indices its children got in the scene.

#include "model/Comand.h"

#include <vector>

class CGraphObj;

class CUngroupComand : public CComand {
public:
    CUngroupComand() : CComand(15, 1) {}

    // Before ungrouping: where the compound stands.
    void SetCompoundIndex(int index) { m_compoundIndex = index; }
    // After ungrouping: the compound's children, now in the scene where the compound was; pushes.
    void Record(const std::vector<CGraphObj*>& children);
    void Redo() override;
    void Undo() override;
    void Serialize(CArchive& ar) override;

private:
    std::int32_t m_compoundIndex = 0;
    std::vector<int> m_indices;
};
