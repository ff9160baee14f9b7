#pragma once

// "Bright Contrast" (id 202): a brightness offset and a contrast gain around the middle grey 128,
// both key-framed (Light and Contrast, -100 to 100).

#include "imagefx/FloatsEffectParams.h"
#include "imagefx/PixelEffect.h"

class CBrightContrastEffect : public CPixelEffect<CFloatsEffectParams> {
public:
    static constexpr int32_t kTypeId = 202;
    static constexpr int kTemplateId = 1361;

    CBrightContrastEffect();

    std::string GetName() const override { return "Bright Contrast"; }
    void Serialize(CArchive& ar) override { m_params.Serialize(ar); }
    bool OutputFollowsParams() const override { return true; }
    void Process(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize) override;
    // Contrast + 1 up to 100, then from -100 again.
    void Step() override;
    std::vector<CSliderField> GetSliderFields() override;

    float& Light() { return m_params[0]; }
    float& Contrast() { return m_params[1]; }

    static std::unique_ptr<CEffectParams> CreateDefaultParams();
};
