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

private:
    void Reverse();

    std::vector<int> m_indices;
};
