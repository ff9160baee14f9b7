#pragma once

// "Mosaic" (id 300): square blocks filled with their average colour. The block side follows the
// cube of the key-framed Degree (%) times the image's smaller side, so small degrees change
// nothing.

#include "imagefx/PixelEffect.h"

class CMosaicEffect : public CScalarPixelEffect {
public:
    static constexpr int32_t kTypeId = 300;
    static constexpr int kTemplateId = 1359;

    CMosaicEffect() : CScalarPixelEffect(kTypeId, kTemplateId) {}

    std::string GetName() const override { return "Mosaic"; }
    void Serialize(CArchive& ar) override { m_params.Serialize(ar); }
    bool OutputFollowsParams() const override { return true; }
    void Process(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize) override;
    void Step() override { StepDegree(100.0f, 0.0f); }
    std::vector<CSliderField> GetSliderFields() override { return {CSliderField::Float(786, 0, 100, Degree())}; }

    // The block side for a w x h image; below 2 the image is copied.
    int BlockSize(int w, int h) const;

    static std::unique_ptr<CEffectParams> CreateDefaultParams();
};
