#pragma once

// "Marble": veins from a sine of turbulent gradient noise, running across the direction.

#include "imagefx/TexturePixels.h"

class CMarbleTexture : public CFloatParamTexture<CMarbleTexture> {
public:
    // The parameters in stream order, with their pages' ranges and their defaults.
    std::vector<CTextureParam> Params();
    void Apply(CArgbImage& image) override;
    std::unique_ptr<CTextureSetupPage> CreateSetupPage(CWnd* parent) override;

    float scale = 32.0f;
    float stretch = 10.0f;
    float direction = 0.0f;
    float turbulence = 10.0f;
    float turbulenceFactor = 8.0f;
};
