#pragma once

// "Metal": brushed metal. Random grain smeared along each row, plus a sheen across the width.

#include "imagefx/TexturePixels.h"

class CMetalTexture : public CFloatParamTexture<CMetalTexture> {
public:
    // The parameters in stream order, with their pages' ranges and their defaults.
    std::vector<CTextureParam> Params();
    void Apply(CArgbImage& image) override;
    std::unique_ptr<CTextureSetupPage> CreateSetupPage(CWnd* parent) override;

    float radius = 10.0f;
    float amount = 18.0f;
    float shine = 10.0f;
};

// i wrapped into 0..n-1 (n > 0), however far outside it lies.
inline int WrapIndex(int i, int n)
{
    const int r = i % n;
    return r < 0 ? r + n : r;
}
