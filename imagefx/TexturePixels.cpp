#include "imagefx/TexturePixels.h"

#include "platform/Archive.h"

#include <cstring>

float SaneTextureParam(float value, float minimum, float maximum, float fallback)
{
    if (!std::isfinite(value)) return fallback;
    return value < minimum ? minimum : value > maximum ? maximum : value;
}

void SerializeTextureParams(CArchive& ar, std::initializer_list<CTextureParam> params)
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

bool SameTextureParams(std::initializer_list<const float*> a, std::initializer_list<const float*> b)
{
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), k = b.begin(); i != a.end(); ++i, ++k)
        if (std::memcmp(*i, *k, sizeof(float)) != 0) return false;
    return true;
}
