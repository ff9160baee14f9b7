#pragma once

// Undo of one z-order move: bring forward (0), send backward (1), bring to front (2) or send to
// back (3).

#include "model/ObjectComand.h"

class CZOrderComand : public CObjectComand {
public:
    CZOrderComand() : CObjectComand(ComandType::ZOrder, 1) {}
    // Made after the move; pushes itself.
    CZOrderComand(int oldIndex, int newIndex, int move);

    void Redo() override;
    void Undo() override;
    void Serialize(CArchive& ar) override;

private:
    std::int32_t m_oldIndex = -1;
    std::int32_t m_newIndex = 0;
    std::int32_t m_move = 3;
};
