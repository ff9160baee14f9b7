#pragma once

// A before or after snapshot of every frame's info and of the frame list's loop setting. Reading the record writes the infos back, so
// Undo and Redo only tell the views.

#include "model/Comand.h"

class CFrameInfosComand : public CComand {
public:
    CFrameInfosComand() : CComand(ComandType::FrameInfos, 0) {}
    // Pushes itself: before an edit of frame infos with 0, after it with 1.
    explicit CFrameInfosComand(int keepRedo);

    void Redo() override;
    void Undo() override;
    void Serialize(CArchive& ar) override;
};
