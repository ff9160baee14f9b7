#pragma once

#include "panels/ObjectVisitor.h"

class CKeyTrack;

// Finds the frame one key before (direction 0) or after (direction 1) the key of the selected
// key row that lies nearest the frame. The result stays the frame when there is no such row.
class CKeyStepVisitor : public CObjectVisitor {
public:
    CKeyStepVisitor(int direction, int frame, CTCItem* root)
        : CObjectVisitor(root), m_direction(direction), m_frame(frame), m_result(frame)
    {
    }
    bool Accept(CTCItem* row) override;
    void Apply(CTCItem* row) override;
    int GetResult() const { return m_result; }

private:
    int m_direction;
    int m_frame;
    int m_result;
    CKeyTrack* m_track = nullptr;
};
