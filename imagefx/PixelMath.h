#pragma once

// Small helpers of the per-pixel effects: the channels of a 0xAARRGGBB word, and truncation of a
// float that a stored setting may have pushed far out of range.

#include "platform/WinTypes.h"

#include <cmath>
#include <cstdint>

inline int ChannelA(DWORD p) { return static_cast<int>(p >> 24); }
inline int ChannelR(DWORD p) { return static_cast<int>((p >> 16) & 0xFF); }
inline int ChannelG(DWORD p) { return static_cast<int>((p >> 8) & 0xFF); }
inline int ChannelB(DWORD p) { return static_cast<int>(p & 0xFF); }

inline DWORD PackArgb(int a, int r, int g, int b)
{
    return (static_cast<DWORD>(a & 0xFF) << 24) | (static_cast<DWORD>(r & 0xFF) << 16) |
           (static_cast<DWORD>(g & 0xFF) << 8) | static_cast<DWORD>(b & 0xFF);
}

// trunc(x) towards zero, with NaN as 0 and values beyond +/- 2^30 held there, so that a value
// read from a file never makes the conversion undefined.
inline int TruncClamped(float x)
{
    constexpr float kLimit = 1073741824.0f;
    if (!(x > -kLimit)) return std::isnan(x) ? 0 : -static_cast<int>(kLimit);
    if (x > kLimit) return static_cast<int>(kLimit);
    return static_cast<int>(x);
}
inline int TruncClamped(double x)
{
    constexpr double kLimit = 1073741824.0;
    if (!(x > -kLimit)) return std::isnan(x) ? 0 : -static_cast<int>(kLimit);
    if (x > kLimit) return static_cast<int>(kLimit);
    return static_cast<int>(x);
}

inline int ClampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
