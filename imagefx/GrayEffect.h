/*
 * Builds the effect on CScalarPixelEffect, handing it the effect id and the dialog template id.
 * The one Degree value is streamed through m_params, edited as a 0 to 100 slider and moved by Step
 * for the preview.
 */
#pragma once

// "Gray" (id 200): mixes each pixel's colour towards its grey value by the key-framed Degree (%).

#include "imagefx/GrayParams.h"
#include "imagefx/PixelEffect.h"

class CGrayEffect : public CScalarPixelEffect {
public:
    static constexpr int kTemplateId = 1359;

    CGrayEffect() : CScalarPixelEffect(kGrayEffectId, kTemplateId) {}

    std::string GetName() const override { return "Gray"; }
    void Serialize(CArchive& ar) override { m_params.Serialize(ar); }
    bool OutputFollowsParams() const override { return true; }
    void Process(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize) override;
    void Step() override { StepDegree(100.0f, 0.0f); }
    std::vector<CSliderField> GetSliderFields() override { return {CSliderField::Float(786, 0, 100, Degree())}; }
};
