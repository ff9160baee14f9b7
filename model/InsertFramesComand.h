#pragma once

// Undo of inserting several frames at one place, with the objects made for them.

#include "model/FrameInfo.h"
#include "model/ObjectComand.h"

class CInsertFramesComand : public CObjectComand {
public:
    CInsertFramesComand() : CObjectComand(ComandType::InsertFrames, 1) {}
    // Made at the insertion; pushes itself. A null info records the default frame info; the
    // objects, when given, are in the scene and consecutive in z-order.
    CInsertFramesComand(int first, int count, const CFrameInfo* info, const std::vector<CGraphObj*>* objects);

    void Redo() override;
    void Undo() override;
    void Serialize(CArchive& ar) override;

private:
    std::int32_t m_first = 0;
    std::int32_t m_count = 0;
    std::int32_t m_firstObjectIndex = -1;
    CFrameInfo m_info;
};
