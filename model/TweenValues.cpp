#include "model/TweenValues.h"

#include "geometry/FloatToInt.h"

#include <algorithm>

std::int32_t TweenInt(std::int32_t a, std::int32_t b, float t)
{
    if (a == b) return a;
    // Each product truncated on its own; values from damaged files saturate instead of wrapping.
    const std::int64_t sum = static_cast<std::int64_t>(SaturatingTrunc((1.0f - t) * static_cast<float>(a))) +
                             SaturatingTrunc(t * static_cast<float>(b));
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

float TweenFloat(float a, float b, float t)
{
    if (a == b) return a;
    return (1.0f - t) * a + t * b;
}
