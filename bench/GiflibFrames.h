#pragma once

// giflib's reading of a GIF in memory, its frames composed onto the screen as 32-bit pixels: the
// baseline of the benchmarks that read GIF files. The program never links giflib.

#include "platform/WinTypes.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

using Frame = std::vector<DWORD>;

// giflib reading from memory.
struct GiflibSource {
    const std::vector<BYTE>* bytes;
    std::size_t pos = 0;

    GifFileType* Open(int* err) { return DGifOpen(this, &Read, err); }
    static int Read(GifFileType* g, GifByteType* buf, int n)
    {
        auto* s = static_cast<GiflibSource*>(g->UserData);
        const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(n), s->bytes->size() - s->pos);
        std::memcpy(buf, s->bytes->data() + s->pos, k);
        s->pos += k;
        return static_cast<int>(k);
    }
};

// giflib's frames as 32-bit pixels (each frame's own rectangle, colours of its table).
inline std::vector<Frame> GiflibFrames(const std::vector<BYTE>& bytes)
{
    GiflibSource src{&bytes};
    int err = 0;
    GifFileType* g = src.Open(&err);
    std::vector<Frame> out;
    if (!g || DGifSlurp(g) != GIF_OK) {
        if (g) DGifCloseFile(g, &err);
        return out;
    }
    // Composed onto the screen, so that optimised frames compare whole.
    Frame screen(static_cast<std::size_t>(g->SWidth) * g->SHeight, 0xFF000000);
    for (int i = 0; i < g->ImageCount; ++i) {
        const SavedImage& s = g->SavedImages[i];
        const ColorMapObject* map = s.ImageDesc.ColorMap ? s.ImageDesc.ColorMap : g->SColorMap;
        GraphicsControlBlock gcb{0, false, 0, NO_TRANSPARENT_COLOR};
        DGifSavedExtensionToGCB(g, i, &gcb);
        for (int y = 0; y < s.ImageDesc.Height; ++y)
            for (int x = 0; x < s.ImageDesc.Width; ++x) {
                const int idx = s.RasterBits[y * s.ImageDesc.Width + x];
                if (idx == gcb.TransparentColor || !map || idx >= map->ColorCount) continue;
                const GifColorType c = map->Colors[idx];
                const int sx = s.ImageDesc.Left + x, sy = s.ImageDesc.Top + y;
                if (sx < g->SWidth && sy < g->SHeight)
                    screen[static_cast<std::size_t>(sy) * g->SWidth + sx] = 0xFF000000 | static_cast<DWORD>(c.Red) << 16 |
                                                                          static_cast<DWORD>(c.Green) << 8 | c.Blue;
            }
        out.push_back(screen);
    }
    DGifCloseFile(g, &err);
    return out;
}
