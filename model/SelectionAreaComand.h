#pragma once

// A before or after snapshot of the painter selection area of the scene. Reading the record
// writes the area back and rebuilds the current painter's selection mask, so Undo and Redo only
// redraw the canvas.

#include "model/Comand.h"

class CSelectionAreaComand : public CComand {
public:
    CSelectionAreaComand() : CComand(ComandType::SelectionArea, 0) {}
    // Pushes itself.
    explicit CSelectionAreaComand(int keepRedo);

    void Redo() override;
    void Undo() override;
    void Serialize(CArchive& ar) override;
};
