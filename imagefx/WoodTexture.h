#pragma once

// "Wood": rings around an axis, bent by noise, with fibres along the grain.

#include "imagefx/TexturePixels.h"

class CWoodTexture : public CFloatParamTexture<CWoodTexture> {
public:
    // The parameters in stream order, with their pages' ranges and their defaults.
    std::vector<CTextureParam> Params();
    void Apply(CArgbImage& image) override;
    std::unique_ptr<CTextureSetupPage> CreateSetupPage(CWnd* parent) override;

    // Held in this order; the stream has gain before fibres.
    float scale = 17.0f;
    float stretch = 55.0f;
    float direction = 90.0f;
    float rings = 48.0f;
    float turbulence = 60.0f;
    float fibres = 8.0f;
    float gain = 14.0f;
    float strength = 50.0f;
};
