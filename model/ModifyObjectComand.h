#pragma once

// A before or after snapshot of one object, the pattern of almost every edit of an object: the
// before record with keep redo 0, the edit, the after record with keep redo 1 and the same number
// of frames the edit appended to the project.

#include "model/ObjectComand.h"

class CModifyObjectComand : public CObjectComand {
public:
    CModifyObjectComand() : CObjectComand(ComandType::ModifyObject, 0) {}
    // Pushes a snapshot of an object of the scene.
    CModifyObjectComand(CGraphObj* object, int keepRedo, int framesAdded);

    void Redo() override;
    void Undo() override;
    void Serialize(CArchive& ar) override;
    std::unique_ptr<CComand> RecordPresent(Present use) const override;
    // The object as Save writes it, the frames' count and the selection outline (which Undo
    // gives back too).
    std::uint64_t SavedFingerprint() const override;
    // A snapshot of the scene's object at an index as it stands now, not pushed; null when there
    // is no object there.
    static std::unique_ptr<CComand> PresentOf(int index, int framesAdded = 0, Present use = Present::kAfterHalf);
    // The scene index of the object the snapshot is of.
    int GetIndex() const { return m_index; }

private:
    std::int32_t m_index = 0;
    std::int32_t m_framesAdded = 0;
};
