/*
 * Adapts the line editor to the general parameter interface; given a value of another type,
 * copying and blending do nothing and the comparison answers unequal.
 */
#include "formfx/FeatureFormKey.h"

void CFeatureFormKey::Copy(const CEffectParams& other)
{
    if (const auto* key = dynamic_cast<const CFeatureFormKey*>(&other)) Assign(*key);
}

int CFeatureFormKey::IsEqual(const CEffectParams& other) const
{
    const auto* key = dynamic_cast<const CFeatureFormKey*>(&other);
    return key ? CFeatureLineEditor::IsEqual(*key) : 0;
}

void CFeatureFormKey::Tween(const CEffectParams& a, const CEffectParams& b, float t)
{
    const auto* ka = dynamic_cast<const CFeatureFormKey*>(&a);
    const auto* kb = dynamic_cast<const CFeatureFormKey*>(&b);
    if (ka && kb) CFeatureLineEditor::Tween(*ka, *kb, t);
}
