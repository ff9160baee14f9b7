/*
 * Copies, fills and repacks 32-bit pixels in plain buffers; the rectangle routines do nothing for
 * an empty or inverted rectangle, and the caller must supply a dst big enough for the result.
 */
#include "geometry/PixelRows.h"

#include <algorithm>
#include <cstring>

void CopyDWords(DWORD* dst, const DWORD* src, std::size_t n)
{
    // memmove copes with overlap, and testing n first lets an empty copy pass null pointers.
    if (n && dst != src) std::memmove(dst, src, n * sizeof(DWORD));
}

void FillDWords(DWORD* dst, DWORD value, std::size_t n)
{
    std::fill(dst, dst + n, value);
}

void CopyPixelRows(DWORD* dst, const RECT& r, const DWORD* src, int stride)
{
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return;
    // With r = {2, 1, 5, 3} and a stride of 10, rows start at source pixels 12 and 22 and go to
    // dst 0 and 3.
    for (int row = 0; row < h; ++row)
        std::memcpy(dst + static_cast<std::size_t>(row) * w,
                    src + static_cast<std::ptrdiff_t>(r.top + row) * stride + r.left, w * sizeof(DWORD));
}

void CopyPixelRowsFlipped(DWORD* dst, const RECT& r, const DWORD* src, int stride)
{
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return;
    for (int row = 0; row < h; ++row)
        std::memcpy(dst + static_cast<std::size_t>(row) * w,
                    src + static_cast<std::ptrdiff_t>(r.bottom - 1 - row) * stride + r.left, w * sizeof(DWORD));
}

void PixelsTo24Bit(BYTE* dst, const RECT& r, const DWORD* src, int stride)
{
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return;
    for (int row = 0; row < h; ++row) {
        const DWORD* s = src + static_cast<std::ptrdiff_t>(row) * stride;
        for (int i = 0; i < w; ++i) {
            const DWORD p = s[i];
            *dst++ = static_cast<BYTE>(p);
            *dst++ = static_cast<BYTE>(p >> 8);
            *dst++ = static_cast<BYTE>(p >> 16);
        }
    }
}
