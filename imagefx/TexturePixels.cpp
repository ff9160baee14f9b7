/*
 * Moves texture parameters through an archive in list order, repairing each value as it is loaded,
 * and compares floats by their representation.
 */
#include "imagefx/TexturePixels.h"

#include "platform/Archive.h"

#include <cstring>

float SaneTextureParam(float value, float minimum, float maximum, float fallback)
{
    if (!std::isfinite(value)) return fallback;
    return value < minimum ? minimum : value > maximum ? maximum : value;
}

void SerializeTextureParams(CArchive& ar, const std::vector<CTextureParam>& params)
{
    for (const CTextureParam& p : params) {
        if (ar.IsStoring()) {
            ar << *p.value;
        } else {
            float v = 0.0f;
            ar >> v;
            *p.value = SaneTextureParam(v, p.minimum, p.maximum, p.fallback);
        }
    }
}

// Stricter than ==: 0.0f and -0.0f differ here, while a NaN matches another NaN with the same
// bits.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }
