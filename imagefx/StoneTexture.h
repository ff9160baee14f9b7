#pragma once

// "Stone": gradient noise (or its turbulence) shaped by Schlick's bias and gain curves, a
// mottled surface.

#include "imagefx/TexturePixels.h"

class CStoneTexture : public CFloatParamTexture<CStoneTexture> {
public:
    // The parameters in stream order, with their pages' ranges and their defaults.
    std::vector<CTextureParam> Params();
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
