#pragma once

// Rescales one 8-bit channel (mask or grey texture bytes, rows of `width` bytes) by separable
// cubic-spline interpolation, rows first and then columns, clamping to 0..255 and truncating.
// The first and the last destination pixel of a line sit on the first and the last source pixel.
// Lines of 2 or 3 samples are interpolated linearly and a single sample is held; a destination
// line of 1 pixel takes the first sample.

#include "platform/WinTypes.h"

void ResampleChannelSpline(const BYTE* src, BYTE* dst, SIZE srcSize, SIZE dstSize);
