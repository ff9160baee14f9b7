#pragma once

// "Flare" (id 205): a round glow of Color around the object's centre, full at the centre and
// fading to nothing at a radius of Degree (key-framed) percent of the half diagonal, times two.
// Transparent pixels get no light.

#include "imagefx/PixelEffect.h"

class CFlareEffect : public CScalarPixelEffect {
public:
    static constexpr int32_t kTypeId = 205;
    static constexpr int kTemplateId = 1363;

    CFlareEffect() : CScalarPixelEffect(kTypeId, kTemplateId) { Degree() = 100.0f; }

    std::string GetName() const override { return "Flare"; }
    // Color, then the key.
    void Serialize(CArchive& ar) override;
    void Process(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize) override;
    // Degree + 1 up to 100, then -100: the preview runs dark for a while before it grows again.
    void Step() override { StepDegree(100.0f, -100.0f); }
    std::vector<CSliderField> GetSliderFields() override { return {CSliderField::Float(797, 0, 100, Degree())}; }
    std::vector<CSwatchField> GetSwatchFields() override { return {{1175, &colour}}; }

    DWORD colour = 0xFFFFFFFF;

    static std::unique_ptr<CEffectParams> CreateDefaultParams();
};
