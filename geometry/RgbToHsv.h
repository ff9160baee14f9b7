#pragma once

// The hexcone colour conversion: red, green and blue in 0..1 to hue in degrees 0..360,
// saturation (max - min) / max (0 for black) and value = max. Hue is 0 when saturation is 0.
void RgbToHsv(float red, float green, float blue, float& hue, float& saturation, float& value);
