/*
 * Implements a texture effect that leaves the image untouched and has no state to store or copy,
 * and registers its factory under a name.
 */
#include "imagefx/NoEffectTexture.h"

#include "paint/TextureEffectRegistry.h"

#include <memory>

void CNoEffectTexture::Serialize(CArchive&) {}

void CNoEffectTexture::CopyFrom(const CTextureEffect&) {}

bool CNoEffectTexture::IsEqual(const CTextureEffect& other) const
{
    // Without parameters, matching type is enough.
    return dynamic_cast<const CNoEffectTexture*>(&other) != nullptr;
}

void CNoEffectTexture::Apply(CArgbImage&) {}

void TextureNoEffectRegistrar(CTextureEffectRegistry& registry)
{
    registry.Add("NoEffect", [] { return std::unique_ptr<CTextureEffect>(new CNoEffectTexture); });
}
