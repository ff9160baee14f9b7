#pragma once

// Undo of deleting one object. Nothing records it any more; the factory still reads it.

#include "model/ObjectComand.h"

class CDeleteObjectComand : public CObjectComand {
public:
    CDeleteObjectComand() : CObjectComand(ComandType::DeleteObject, 1) {}

    void Redo() override;
    void Undo() override;
    void Serialize(CArchive& ar) override;

private:
    std::int32_t m_index = 0;
};
