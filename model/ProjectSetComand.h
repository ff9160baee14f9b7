#pragma once

// A before or after snapshot of the project settings. Undo and Redo both put the snapshot back
// into the scene: of a pair, Undo acts on the before record and Redo on the after record.

#include "model/Comand.h"
#include "model/ProjectSet.h"

class CProjectSetComand : public CComand {
public:
    // The copy starts from the scene's current settings.
    CProjectSetComand();
    // Pushes itself: before the settings change with 0, after it with 1.
    explicit CProjectSetComand(int keepRedo);

    void Redo() override { Apply(); }
    void Undo() override { Apply(); }
    void Serialize(CArchive& ar) override;

private:
    void Apply();

    CProjectSet m_set;
};
