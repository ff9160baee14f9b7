#pragma once

// A before or after snapshot of the two outlines of the object-extraction tool, taken when the
// tool deletes or moves one of their nodes: each outline's editable-path record. Reading the
// record writes the outlines back, so Undo and Redo only tell the views.

#include "model/Comand.h"

class CToolStateComand : public CComand {
public:
    CToolStateComand() : CComand(ComandType::ToolState, 0) {}
    // Pushes itself.
    explicit CToolStateComand(int keepRedo);

    void Redo() override;
    void Undo() override;
    void Serialize(CArchive& ar) override;
};
