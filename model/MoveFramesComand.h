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
    bool ChangesNothing() const override;

private:
    // The frame moves Redo makes, from and to, in order.
    std::vector<std::pair<int, int>> Moves() const;

    std::vector<int> m_indices;
    std::int32_t m_offset = 0;
};
