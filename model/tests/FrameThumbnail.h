/*
 * Reads a thumbnail's colour directly from its bitmap memory, for tests.
 */
#pragma once

#include "model/Frame.h"
#include "platform/Bitmap.h"

#include <cstddef>

// The middle pixel of a frame's thumbnail (0xRRGGBB); -1 without one.
inline long ThumbnailMiddle(const CFrame& frame)
{
    BITMAP bm{};
    HBITMAP thumbnail = frame.GetThumbnail();
    if (!thumbnail || !GetObject(thumbnail, sizeof bm, &bm) || !bm.bmBits || bm.bmWidth < 1 || bm.bmHeight < 1) return -1;
    const auto* bits = static_cast<const DWORD*>(bm.bmBits);
    // Row h / 2, column w / 2: index 6 for 4 x 3. Masking off the alpha keeps each colour distinct
    // from -1.
    return static_cast<long>(bits[static_cast<std::size_t>(bm.bmHeight / 2) * static_cast<std::size_t>(bm.bmWidth) +
                                  static_cast<std::size_t>(bm.bmWidth / 2)] &
                             0xFFFFFFu);
}
