#pragma once

// "Marble": veins from a sine of turbulent gradient noise, running across the direction.

#include "imagefx/TextureEffect.h"

class CMarbleTexture : public CTextureEffect {
public:
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CTextureEffect& other) override;
    bool IsEqual(const CTextureEffect& other) const override;
    void Apply(CArgbImage& image) override;
    std::unique_ptr<CTextureSetupPage> CreateSetupPage(CWnd* parent) override;

    float scale = 32.0f;
    float stretch = 10.0f;
    float direction = 0.0f;
    float turbulence = 10.0f;
    float turbulenceFactor = 8.0f;
};
