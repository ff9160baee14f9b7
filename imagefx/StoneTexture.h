#pragma once

// "Stone": gradient noise (or its turbulence) shaped by Schlick's bias and gain curves, a
// mottled surface.

#include "imagefx/TextureEffect.h"

class CStoneTexture : public CTextureEffect {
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
    float bias = 50.0f;
    float gain = 50.0f;
    float amount = 80.0f;
};
