/*
 * Copies, compares, blends and stores the key values of the flames. Copy, IsEqual and Tween accept
 * the base type and test for this one by cast, so a foreign type changes nothing and compares
 * unequal. The type id is compared but neither blended nor stored.
 */
#include "fx3d/FireParams.h"

#include "geometry/FileVersion.h"
#include "platform/Archive.h"

void CFireParams::Copy(const CEffectParams& other)
{
    if (const auto* o = dynamic_cast<const CFireParams*>(&other)) *this = *o;
}

int CFireParams::IsEqual(const CEffectParams& other) const
{
    const auto* o = dynamic_cast<const CFireParams*>(&other);
    if (!o) return 0;
    return wind.Equals(o->wind) && number == o->number && size == o->size && life == o->life &&
                   velocity == o->velocity && alpha == o->alpha && typeId == o->typeId
               ? 1
               : 0;
}

void CFireParams::Tween(const CEffectParams& a, const CEffectParams& b, float t)
{
    const auto* pa = dynamic_cast<const CFireParams*>(&a);
    const auto* pb = dynamic_cast<const CFireParams*>(&b);
    if (!pa || !pb) return;
    const auto mix = [t](float x, float y) { return (1.0f - t) * x + t * y; };
    // Halfway from 1024 to 2001 is 1512.5, kept as 1512.
    number = static_cast<int32_t>(mix(static_cast<float>(pa->number), static_cast<float>(pb->number)));
    velocity = mix(pa->velocity, pb->velocity);
    wind = CFPoint(mix(pa->wind.x, pb->wind.x), mix(pa->wind.y, pb->wind.y));
    life = mix(pa->life, pb->life);
    size = mix(pa->size, pb->size);
    alpha = mix(pa->alpha, pb->alpha);
}

void CFireParams::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << wind.x << wind.y << number << size << life << velocity << alpha;
        return;
    }
    // Read whole before anything changes, so that a short record leaves the values as they were.
    CFireParams read = *this;
    ar >> read.wind.x >> read.wind.y >> read.number >> read.size >> read.life >> read.velocity;
    // An older file has no such field; the value this object already held stays, since the copy
    // started from it.
    if (GetFileBuild() >= kAlphaBuild) ar >> read.alpha;
    *this = read;
}

int CFireParams::SetPreset(int kind)
{
    // Other kinds leave the opacity alone.
    if (kind == 0 || kind == 1) alpha = 0.0f;
    else if (kind == 2) alpha = 15.0f;
    return kind;
}
