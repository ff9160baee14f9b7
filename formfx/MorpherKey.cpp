/*
 * Stores one progress value and copies, compares, blends and saves it; a Copy or Tween handed
 * another parameter type leaves it unchanged.
 */
#include "formfx/MorpherKey.h"

#include "platform/Archive.h"

#include <cmath>

void CMorpherKey::Copy(const CEffectParams& other)
{
    if (const auto* key = dynamic_cast<const CMorpherKey*>(&other)) progress = key->progress;
}

int CMorpherKey::IsEqual(const CEffectParams& other) const
{
    const auto* key = dynamic_cast<const CMorpherKey*>(&other);
    return key && std::fabs(progress - key->progress) < 0.0001f ? 1 : 0;
}

void CMorpherKey::Tween(const CEffectParams& a, const CEffectParams& b, float t)
{
    const auto* ka = dynamic_cast<const CMorpherKey*>(&a);
    const auto* kb = dynamic_cast<const CMorpherKey*>(&b);
    // Linear: from 0 to 100 at t = 0.25 gives 25.
    if (ka && kb) progress = (1.0f - t) * ka->progress + t * kb->progress;
}

void CMorpherKey::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        ar << typeId << progress;
    else
        ar >> typeId >> progress;
}

int CMorpherKey::SetPreset(int kind)
{
    // Any other kind, such as 3, leaves progress as it was.
    if (kind == 0 || kind == 1) progress = 0.0f;
    else if (kind == 2) progress = 100.0f;
    return kind;
}
