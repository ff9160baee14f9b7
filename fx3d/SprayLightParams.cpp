/*
 * Handles a key of two direction angles and a length. Keys of another class are refused through
 * AsSpray: Copy and Tween do nothing and IsEqual returns 0.
 */
#include "fx3d/SprayLightParams.h"

#include "platform/Archive.h"

namespace {
const CSprayLightParams* AsSpray(const CEffectParams& params)
{
    return dynamic_cast<const CSprayLightParams*>(&params);
}
} // namespace

void CSprayLightParams::Copy(const CEffectParams& other)
{
    if (const CSprayLightParams* s = AsSpray(other)) {
        longitude = s->longitude;
        latitude = s->latitude;
        length = s->length;
    }
}

// There is no tolerance, so even a rounding difference left by Tween makes two keys unequal.
int CSprayLightParams::IsEqual(const CEffectParams& other) const
{
    const CSprayLightParams* o = AsSpray(other);
    return o && o->longitude == longitude && o->latitude == latitude && o->length == length ? 1 : 0;
}

// Plain linear blend of each value: length 0 to 100 at t 0.3 gives 30.
void CSprayLightParams::Tween(const CEffectParams& a, const CEffectParams& b, float t)
{
    const CSprayLightParams* pa = AsSpray(a);
    const CSprayLightParams* pb = AsSpray(b);
    if (!pa || !pb) return;
    longitude = (1.0f - t) * pa->longitude + t * pb->longitude;
    latitude = (1.0f - t) * pa->latitude + t * pb->latitude;
    length = (1.0f - t) * pa->length + t * pb->length;
}

void CSprayLightParams::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << longitude << latitude << length;
        return;
    }
    // The members are assigned only after all three reads, so a read that throws leaves the key
    // whole.
    float lon, lat, len;
    ar >> lon >> lat >> len;
    longitude = lon;
    latitude = lat;
    length = len;
}

int CSprayLightParams::SetPreset(int kind)
{
    // An unknown kind is handed back before anything is reset.
    if (kind < 0 || kind > 2) return kind;
    longitude = 0.0f;
    latitude = 0.0f;
    length = kind == 2 ? 100.0f : 0.0f;
    return kind;
}
