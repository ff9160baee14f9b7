#pragma once

// A before or after snapshot of several objects, as one pair around an edit of all of them
// (a filter applied to every selected painter).

#include "model/ObjectComand.h"

class CReplaceObjectsComand : public CObjectComand {
public:
    CReplaceObjectsComand() : CObjectComand(ComandType::ReplaceObjects, 0) {}
    // Pushes snapshots of objects of the scene, given in ascending z-order.
    CReplaceObjectsComand(const std::vector<CGraphObj*>& objects, int keepRedo, int framesAdded);

    void Redo() override;
    void Undo() override;
    void Serialize(CArchive& ar) override;

private:
    void Replace();

    std::vector<int> m_indices;
    std::int32_t m_framesAdded = 0;
};
