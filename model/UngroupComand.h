#pragma once

// Undo of ungrouping a compound: its index, the indices its children got in the scene, and the
// compound's own record (with its children as they were), so that undoing brings back the group
// with its own transform, keys, frame range and effects rather than a new group around the
// children.

#include "model/Comand.h"
#include "platform/WinTypes.h"

#include <memory>
#include <vector>

class CGraphObj;

class CUngroupComand : public CComand {
public:
    CUngroupComand() : CComand(ComandType::Ungroup, 1) {}
    ~CUngroupComand() override;

    // Before ungrouping: where the compound stands.
    void SetCompoundIndex(int index) { m_compoundIndex = index; }
    // Before ungrouping: the compound's record, children included.
    void SetCompound(CGraphObj& compound);
    // After ungrouping: the compound's children, now in the scene where the compound was; pushes.
    void Record(const std::vector<CGraphObj*>& children);
    void Redo() override;
    void Undo() override;
    void Serialize(CArchive& ar) override;

private:
    // The frame the grouping was made at; -1 until written or read.
    std::int32_t m_recordedAt = -1;
    std::int32_t m_compoundIndex = 0;
    std::vector<int> m_indices;
    std::vector<BYTE> m_compoundRecord;      // type name and record, while recording
    std::unique_ptr<CGraphObj> m_restored;   // read back, until handed to the scene
};
