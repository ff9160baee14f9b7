#pragma once

// "NoEffect": the texture effect of a plain fill. No parameters, nothing stored, nothing done.

#include "imagefx/TextureEffect.h"

class CTextureEffectRegistry;

class CNoEffectTexture : public CTextureEffect {
public:
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CTextureEffect& other) override;
    bool IsEqual(const CTextureEffect& other) const override;
    void Apply(CArgbImage& image) override;
};

// Registers "NoEffect"; the registry's constructor calls it once, so it is always entry 0.
void TextureNoEffectRegistrar(CTextureEffectRegistry& registry);
