#pragma once

// Undo of moving the selected frames by an offset.

#include "model/ObjectComand.h"

class CMoveFramesComand : public CObjectComand {
public:
    CMoveFramesComand() : CObjectComand(ComandType::MoveFrames, 1) {}
    // Takes the selected frames and pushes; made before the move.
    explicit CMoveFramesComand(int offset);

    void Redo() override;
    void Undo() override;
    void Serialize(CArchive& ar) override;

private:
    std::vector<int> m_indices;
    std::int32_t m_offset = 0;
};
