#pragma once

// Undo of reversing the order of the selected frames; the operation is its own inverse.

#include "model/ObjectComand.h"

class CReverseFramesComand : public CObjectComand {
public:
    CReverseFramesComand() : CObjectComand(ComandType::ReverseFrames, 1) {}

    // Takes the selected frames and pushes; made before the reversal, which Redo performs.
    void Record();
    void Redo() override { Reverse(); }
    void Undo() override { Reverse(); }
    void Serialize(CArchive& ar) override;
    bool ChangesNothing() const override;

private:
    void Reverse();
    // The frame moves that reverse the order, from and to, in order.
    std::vector<std::pair<int, int>> Moves() const;

    std::vector<int> m_indices;
};
