#pragma once

// "Color Change" (id 103): turns every pixel's hue by the key-framed Hue (degrees); saturation
// and value move by Saturation and Value (%), wrapping round instead of saturating. Only the hue
// is offered in the dialog; the other two are kept, keyed and stored all the same.

#include "imagefx/FloatsEffectParams.h"
#include "imagefx/PixelEffect.h"

class CColorChangeEffect : public CPixelEffect<CFloatsEffectParams> {
public:
    static constexpr int32_t kTypeId = 103;
    static constexpr int kTemplateId = 1342;

    CColorChangeEffect();

    std::string GetName() const override { return "Color Change"; }
    void Serialize(CArchive& ar) override { m_params.Serialize(ar); }
    bool OutputFollowsParams() const override { return true; }
    void Process(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize) override;
    // Hue + 2; past 360 back to 0.
    void Step() override;
    std::vector<CSliderField> GetSliderFields() override;

    float& Hue() { return m_params[0]; }
    float& Saturation() { return m_params[1]; }
    float& Value() { return m_params[2]; }

    static std::unique_ptr<CEffectParams> CreateDefaultParams();
};
