#pragma once

// A before or after snapshot of the placement of some objects: per object its transform, its
// key set and its frame range, with the frame the snapshot was taken at. Reading the record
// writes them back, so Undo and Redo only tell the views. A move keys the frame it was made at;
// the keys themselves are what is given back, so that undoing it at another frame takes that key
// away again instead of keying the old placement at the frame shown then.

#include "model/Comand.h"

class CTransformsComand : public CComand {
public:
    CTransformsComand() : CComand(ComandType::Transforms, 0) {}
    // Pushes itself with a copy of exactly the given object indices.
    CTransformsComand(const std::vector<int>& indices, int keepRedo);

    void Redo() override;
    void Undo() override;
    void Serialize(CArchive& ar) override;
    // What Save writes of the objects: a move at a frame none of them shows keys nothing, and
    // changes only what the next frame shown puts back.
    std::uint64_t SavedFingerprint() const override;

private:
    std::vector<int> m_indices;
    // The frame the snapshot was taken at; -1 until it is written or read.
    std::int32_t m_recordedAt = -1;
};
