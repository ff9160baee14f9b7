#pragma once

// "Metal": brushed metal. Random grain smeared along each row, plus a sheen across the width.

#include "imagefx/TextureEffect.h"

class CMetalTexture : public CTextureEffect {
public:
    void Serialize(CArchive& ar) override;
    void CopyFrom(const CTextureEffect& other) override;
    bool IsEqual(const CTextureEffect& other) const override;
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
