#pragma once

// Scanline seed fills over ARGB pixels (0xAARRGGBB, row stride = width), 4-connected and without
// recursion, with a colour tolerance: a pixel belongs to the region when the largest difference
// of its four channels to the seed pixel is at most the tolerance.

#include "platform/WinTypes.h"

#include <memory>

// The largest of the four channel differences, alpha included: 0..255.
inline int ColorDistance(DWORD a, DWORD b)
{
    int d = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const int x = static_cast<int>((a >> shift) & 0xffu) - static_cast<int>((b >> shift) & 0xffu);
        const int m = x < 0 ? -x : x;
        if (m > d) d = m;
    }
    return d;
}

// The Fill tool's fill. Colours are compared in `work` (a copy of the image taken before the
// fill), which receives the fill colour over the whole region; `image` receives it only where
// the selection mask is not 0, and where the mask is partial the pixel's alpha becomes
// mask x fill alpha / 256. A null mask selects everything. Pixels of `work` that already hold
// the fill colour count as filled.
void FloodFillColor(DWORD* work, DWORD* image, const BYTE* mask, int width, int height, int x, int y, DWORD fill,
                    int tolerance);

// The Magic wand's fill: `region` (zero-initialised, width x height) gets 255 for every pixel of
// the region around the seed; the pixels are only read.
void FloodFill(const DWORD* pixels, int width, int height, BYTE* region, int x, int y, int tolerance);

// A (width + 2 margin) x (height + 2 margin) zero buffer with the mask copied into its middle.
std::unique_ptr<BYTE[]> PadMask(const BYTE* mask, int width, int height, int margin);
