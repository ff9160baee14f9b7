#pragma once

// Reducing one rendered frame to the paletted image that the GIF export writes: cropped to the
// frame's rectangle, reduced to the global, user or frame's own palette, dithered, with the
// transparent index on the entry nearest the background colour and the frame's delay, disposal
// and position.

#include "gif/DibImage.h"
#include "gif/NearestColor.h"
#include "gif/PaletteData.h"

#include <memory>

// What the reduction reads of the frame's information.
struct FrameQuantizeInfo {
    bool transparent = false;
    DWORD delay = 0;
    int disposal = 0;
    RECT frameRect{};  // empty: the whole picture
};

// What it reads of the frame list and the project settings.
struct FrameQuantizeSettings {
    bool perFramePalettes = false;
    bool userPalette = false;
    float ditherDegree = 100.0f;  // percent
};

// The palette that the median cut built for a frame's own palette, and what it was built from.
// The cut reads the frame's pixels, its rectangle, the colour count and the transparent key,
// never the dither strength: whoever keeps a frame's pixels unchanged can keep this beside
// them, and a reduction at another strength then only maps and dithers again.
struct FramePaletteMemo {
    bool valid = false;
    const DWORD* pixels = nullptr;
    LONG width = 0;
    LONG height = 0;
    RECT frameRect{};
    int colorCount = 0;
    bool transparent = false;
    DWORD background = 0;
    int count = 0;
    DWORD table[256] = {};
    // The nearest-colour search over that palette: its cells are built as the pixels ask for
    // them, and a reduction at another strength asks for much the same. Made on the first
    // reduction while few enough frames keep one; it checks the palette itself, so it stays
    // right whatever happens to the rest of the memo.
    struct SearchDeleter {
        void operator()(CNearestColor* search) const;
    };
    std::unique_ptr<CNearestColor, SearchDeleter> search;
};

// pixels: width x height 32-bit pixels 0xAARRGGBB, row 0 at the top; background: 0xAARRGGBB,
// alpha ignored. With per-frame palettes and no user palette the frame's own palette is built
// here and stored into palette; with memo given, it is taken from there when the memo was made
// from the same input, and stored there otherwise. The memo belongs to the owner of pixels,
// which must clear it whenever it changes them in place.
std::unique_ptr<CDibImage> QuantizeFramePixels(const FrameQuantizeInfo& info,
                                               const FrameQuantizeSettings& settings,
                                               const DWORD* pixels, LONG width, LONG height,
                                               int colorCount, DWORD background,
                                               CPaletteData* palette, FramePaletteMemo* memo = nullptr);

// Frees the working memory that QuantizeFramePixels keeps on the calling thread between frames.
void ReleaseQuantizeScratch();

// Bits per pixel for a number of palette entries: 1 up to 2, 4 up to 16, else 8.
int BitsForColorCount(int count);

// The first of the entries nearest to colour by the sum of absolute channel differences.
int NearestPaletteEntry(const DWORD* entries, int count, DWORD color);
