#pragma once

// Undo of inserting one frame, with the object that came with it when there was one.

#include "model/ObjectComand.h"

class CInsertFrameComand : public CObjectComand {
public:
    CInsertFrameComand() : CObjectComand(3, 1) {}
    // Made after the frame (and the object) were inserted; pushes itself.
    CInsertFrameComand(int frameIndex, CGraphObj* object);

    void Redo() override;
    void Undo() override;
    void Serialize(CArchive& ar) override;

private:
    std::int32_t m_objectIndex = -1;
    std::int32_t m_frameIndex = 0;
};
