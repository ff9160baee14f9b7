#pragma once

// Undo of duplicating the selected frames: the copies go after the last of them, in order.

#include "model/ObjectComand.h"

class CDuplicateFramesComand : public CObjectComand {
public:
    CDuplicateFramesComand() : CObjectComand(ComandType::DuplicateFrames, 1) {}

    // Takes the selected frames and pushes; made before the duplication, which Redo performs.
    void Record();
    void Redo() override;
    void Undo() override;
    void Serialize(CArchive& ar) override;

private:
    std::vector<int> m_indices;
};
