#pragma once

// Undo of inserting one frame, with the object that came with it when there was one. The record
// also keeps the inserted frame's info and own palette, so that Redo brings back the frame as it
// was inserted (a copied delay, say) rather than a default one.

#include "gif/PaletteData.h"
#include "model/FrameInfo.h"
#include "model/ObjectComand.h"

class CInsertFrameComand : public CObjectComand {
public:
    CInsertFrameComand() : CObjectComand(ComandType::InsertFrame, 1) {}
    // Made after the frame (and the object) were inserted, so that the frame at the index is the
    // new one; pushes itself.
    CInsertFrameComand(int frameIndex, CGraphObj* object);

    void Redo() override;
    void Undo() override;
    void Serialize(CArchive& ar) override;

private:
    std::int32_t m_objectIndex = -1;
    std::int32_t m_frameIndex = 0;
    CFrameInfo m_info;
    CPaletteData m_palette;
};
