#pragma once

// Undo of deleting one object.

#include "model/ObjectComand.h"

class CDeleteObjectComand : public CObjectComand {
public:
    CDeleteObjectComand() : CObjectComand(ComandType::DeleteObject, 1) {}
    // Made while the object is still in the scene, before it is deleted; pushes itself.
    explicit CDeleteObjectComand(CGraphObj* object);

    void Redo() override;
    void Undo() override;
    void Serialize(CArchive& ar) override;

private:
    std::int32_t m_index = 0;
};
