#pragma once

#include "panels/ObjectVisitor.h"

// Adds a key at the frame to the selected key row's track (its object's entries leave the
// timeline selection and its frames go stale).
class CAddKeyVisitor : public CObjectVisitor {
public:
    CAddKeyVisitor(CTCItem* root, int frame) : CObjectVisitor(root), m_frame(frame) {}
    void Apply(CTCItem* row) override;

private:
    int m_frame;
};
