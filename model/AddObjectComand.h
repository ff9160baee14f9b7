#pragma once

// Undo of adding one object.

#include "model/ObjectComand.h"

class CAddObjectComand : public CObjectComand {
public:
    CAddObjectComand() : CObjectComand(ComandType::AddObject, 1) {}
    // Made once the object is in the scene; pushes itself.
    explicit CAddObjectComand(CGraphObj* object);

    void Redo() override;
    void Undo() override;
    void Serialize(CArchive& ar) override;

private:
    std::int32_t m_index = -1;
};
