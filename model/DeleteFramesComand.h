#pragma once

// Undo of deleting the selected frames: the frames with their infos and own palettes, the objects
// that lived only in them, and the later objects that moved back.

#include "gif/PaletteData.h"
#include "model/FrameInfo.h"
#include "model/ObjectComand.h"

class CDeleteFramesComand : public CObjectComand {
public:
    CDeleteFramesComand() : CObjectComand(ComandType::DeleteFrames, 1) {}

    // Takes the lists that CFrameList::DeleteSelectedFrames will act on and pushes; the caller
    // then deletes the frames (or runs Redo, which does the same).
    void Record();
    void Redo() override;
    void Undo() override;
    void Serialize(CArchive& ar) override;

private:
    std::vector<int> m_vanishing;
    std::vector<int> m_shifted;
    std::vector<int> m_frames;
    // One per deleted frame, in the order of m_frames.
    std::vector<CFrameInfo> m_infos;
    std::vector<CPaletteData> m_palettes;
};
