/*
 * Splits a colour into hue in degrees, saturation from 0 to 1 and value on the input's scale; it
 * expects components that are not negative.
 */
#include "shell/RgbToHsv.h"

#include <algorithm>

void RgbToHsv(float red, float green, float blue, float& hue, float& saturation, float& value)
{
    const float max = std::max({red, green, blue});
    const float min = std::min({red, green, blue});
    value = max;
    saturation = max != 0.0f ? (max - min) / max : 0.0f;
    if (saturation == 0.0f) {
        hue = 0.0f;
        return;
    }
    const float delta = max - min;
    float h;
    if (red == max)
        h = (green - blue) / delta;
    else if (green == max)
        h = 2.0f + (blue - red) / delta;
    else
        h = 4.0f + (red - green) / delta;
    h *= 60.0f;
    // Red 1, green 0, blue 0.5 gives -30, which wraps to 330.
    if (h < 0.0f) h += 360.0f;
    hue = h;
}
