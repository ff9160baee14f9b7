/*
 * Copies video frames of three pixel layouts into the middle of a larger texture-sized picture.
 * Each converter works out the texture size from the video size, then goes row by row, with
 * PictureRow giving the destination and MaskRow the alpha bytes. The caller's buffer must
 * therefore be as large as MakeVideoPicture makes it for the same width and height.
 */
#include "media/VideoPicture.h"

#include "geometry/MaskImage.h"
#include "geometry/TextureImage.h"

#include <cstring>

SIZE VideoTextureSize(int width, int height) { return GetTextureSize(SIZE{width, height}, false); }

std::vector<DWORD> MakeVideoPicture(int width, int height)
{
    const SIZE t = VideoTextureSize(width, height);
    return std::vector<DWORD>(static_cast<std::size_t>(t.cx) * static_cast<std::size_t>(t.cy), 0);
}

namespace {

// The row of the picture that video row y (from the top) lands in.
DWORD* PictureRow(DWORD* picture, SIZE t, int width, int height, int y)
{
    // A 256 x 100 video has a 512 x 128 texture, so x0 is 128, y0 is 14 and row 0 starts at word
    // 14 * 512 + 128 = 7296.
    const int x0 = (t.cx - width) / 2, y0 = (t.cy - height) / 2;
    return picture + static_cast<std::size_t>(y0 + y) * t.cx + x0;
}

// The mask bytes of video row y, null without a mask; rows past the mask read as 0.
const BYTE* MaskRow(const CMaskImage* mask, int y, int width)
{
    if (!mask) return nullptr;
    // Holds a substitute row when the mask is too small or has no bits. It is overwritten by the
    // next such call on the same thread, so a returned row must be used before asking for another;
    // separate threads have their own.
    static thread_local std::vector<BYTE> none;
    if (!mask->bits || y >= mask->height || mask->width < width) {
        none.assign(static_cast<std::size_t>(width), 0);
        // A narrower mask covers the left part of the row, and the rest stays 0, which is fully
        // transparent.
        if (mask->bits && y < mask->height)
            std::memcpy(none.data(), mask->bits + static_cast<std::size_t>(y) * mask->width, mask->width);
        return none.data();
    }
    return mask->bits + static_cast<std::size_t>(y) * mask->width;
}

}  // namespace

SIZE ConvertIndexedFrame(const BYTE* indices, int width, int height, int stride, const DWORD* colours,
                         int transIndex, const CMaskImage* mask, DWORD* picture)
{
    const SIZE t = VideoTextureSize(width, height);
    for (int y = 0; y < height; ++y) {
        // The source starts with the bottom row, so picture row 0 reads source row height - 1.
        const BYTE* src = indices + static_cast<std::size_t>(height - 1 - y) * stride;
        const BYTE* m = MaskRow(mask, y, width);
        DWORD* dst = PictureRow(picture, t, width, height, y);
        for (int x = 0; x < width; ++x) {
            // Transparency wins over the mask. An index byte is never negative, so -1 matches no
            // pixel.
            if (src[x] == transIndex) {
                dst[x] = 0;
                continue;
            }
            const DWORD alpha = m ? m[x] : 255u;
            dst[x] = (colours[src[x]] & 0xFFFFFFu) | (alpha << 24);
        }
    }
    return t;
}

SIZE ConvertBgrFrame(const BYTE* rows, int width, int height, int stride, const CMaskImage* mask, DWORD* picture)
{
    const SIZE t = VideoTextureSize(width, height);
    for (int y = 0; y < height; ++y) {
        const BYTE* src = rows + static_cast<std::size_t>(height - 1 - y) * stride;
        const BYTE* m = MaskRow(mask, y, width);
        DWORD* dst = PictureRow(picture, t, width, height, y);
        for (int x = 0; x < width; ++x, src += 3) {
            const DWORD alpha = m ? m[x] : 255u;
            dst[x] = src[0] | (static_cast<DWORD>(src[1]) << 8) | (static_cast<DWORD>(src[2]) << 16) | (alpha << 24);
        }
    }
    return t;
}

SIZE ConvertArgbFrame(const DWORD* pixels, int width, int height, const CMaskImage* mask, DWORD* picture)
{
    const SIZE t = VideoTextureSize(width, height);
    for (int y = 0; y < height; ++y) {
        const DWORD* src = pixels + static_cast<std::size_t>(y) * width;
        DWORD* dst = PictureRow(picture, t, width, height, y);
        const BYTE* m = MaskRow(mask, y, width);
        if (!m) {
            // Without a mask the source alpha is kept as it is.
            std::memcpy(dst, src, static_cast<std::size_t>(width) * 4);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            // Dividing by 256 rounds down: alpha 255 under mask 255 becomes 254, and 128 under 128
            // becomes 64.
            const DWORD a = (src[x] >> 24) * m[x] / 256;
            dst[x] = (src[x] & 0xFFFFFFu) | (a << 24);
        }
    }
    return t;
}
