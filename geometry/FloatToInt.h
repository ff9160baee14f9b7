#pragma once

// Float to integer conversions for coordinates that may come from a damaged file: values beyond
// the integer range saturate and NaN becomes 0, where a plain cast would be undefined.

#include "platform/WinTypes.h"

#include <cmath>
#include <limits>

inline LONG SaturatingTrunc(float v)
{
    if (std::isnan(v)) return 0;
    constexpr float hi = 2147483520.0f;  // the largest float below 2^31
    if (v >= hi) return std::numeric_limits<LONG>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<LONG>::min();
    return static_cast<LONG>(v);
}

// a + b held in LONG's range: offsets and rectangles read from a damaged record may lie anywhere
// in it, and their sums must not wrap.
inline LONG SaturatingAdd(LONG a, LONG b)
{
    const long long sum = static_cast<long long>(a) + b;
    if (sum > std::numeric_limits<LONG>::max()) return std::numeric_limits<LONG>::max();
    if (sum < std::numeric_limits<LONG>::min()) return std::numeric_limits<LONG>::min();
    return static_cast<LONG>(sum);
}

// Rounds half away from zero: v + 0.5 when positive, v - 0.5 otherwise, then truncates.
inline LONG SaturatingRoundAway(float v)
{
    return SaturatingTrunc(v > 0.0f ? v + 0.5f : v - 0.5f);
}

// A fraction shown as a whole percent, truncated toward zero as the pages always showed it (0.257
// shows 25), but a fraction kept from a typed 40 may be a hair below 0.4: the thousandth of a
// percent allowed here takes that float error, so a typed value shows as typed.
inline int WholePercent(float fraction)
{
    return static_cast<int>(SaturatingTrunc(fraction * 100.0f + (fraction < 0.0f ? -0.001f : 0.001f)));
}

// The fraction kept for a whole percent. Dividing gives the float nearest to percent / 100, so
// that WholePercent gives the percent back; multiplying by 0.01f does not always.
inline float FractionOfPercent(int percent)
{
    return static_cast<float>(percent) / 100.0f;
}
