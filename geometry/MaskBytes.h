#pragma once

// Routines on bare 8-bit mask buffers: width x height bytes, row after row, with the size given
// as {cx = width, cy = height}.

#include "platform/WinTypes.h"

void CopyMaskBytes(BYTE* dst, const BYTE* src, SIZE size);
// dst[col + dx, row + dy] = src[col, row] wherever both lie inside; the rest of dst is left as
// it was. Nothing happens when |dx| > width or |dy| > height.
void ShiftMaskBytes(BYTE* dst, const BYTE* src, SIZE size, POINT offset);
// Equal sizes and offset (0, 0): a plain copy. Otherwise dst is cleared and src is copied with
// its first byte at offset in dst, clipped to dst on every side.
void PlaceMaskBytes(BYTE* dst, SIZE dstSize, const BYTE* src, SIZE srcSize, POINT offset);

// The integer weights of the blur kernel for a radius (clamped to 0..32): fills weights[0..n-1]
// and returns n (at most 33).
int GaussianMaskWeights(int radius, int weights[33]);
// Gaussian blur in place, radius clamped to 32; the byte total is restored afterwards up to
// truncation, so a blur spreads coverage without losing or gaining it.
void GaussianBlurMask(BYTE* bytes, SIZE size, int radius);
// Separable box blur from src into dst (which must not overlap): output j averages the bytes
// j - r .. j + r - 1, bytes outside counting 0 and the divisor staying 2r, so the borders darken.
void BoxBlurMask(const BYTE* src, SIZE size, int rx, int ry, BYTE* dst);

// Separable box blur in place: each row becomes the sums over [x - rx, x + rx - 1] divided by
// 2 rx, then each column likewise with ry; bytes outside count as 0, so the edges darken.
void BoxBlurMaskInPlace(BYTE* bytes, int w, int h, int rx, int ry);
// Every inner pixel becomes the integer mean of its 3 x 3 block of the unsmoothed buffer; the
// border stays, and a buffer narrower or lower than 3 stays as it is.
void SmoothMask3x3(BYTE* bytes, int w, int h);
