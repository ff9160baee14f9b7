#pragma once

// A before or after record of the palettes a GIF is made with: the frame list's palette mode and
// style, the global palette and every frame's own palette and colour count. The palette window
// edits them; Undo and Redo both put the recorded palettes back and have the open download
// preview reduce and encode again: of a pair, Undo acts on the before record and Redo on the
// after record.

#include "gif/PaletteData.h"
#include "model/Comand.h"

#include <cstdint>
#include <vector>

class CPaletteComand : public CComand {
public:
    // The record starts from the frame list's palettes.
    CPaletteComand();
    // Pushes itself: before the palettes change with 0, after it with 1.
    explicit CPaletteComand(int keepRedo);

    void Redo() override { Apply(); }
    void Undo() override { Apply(); }
    void Serialize(CArchive& ar) override;

private:
    void Apply();

    struct FramePalette {
        CPaletteData palette;
        std::int32_t colorCount = 256;
    };
    std::int32_t m_mode = 0;
    std::int32_t m_style = 0;
    CPaletteData m_global;
    std::vector<FramePalette> m_frames;
};
