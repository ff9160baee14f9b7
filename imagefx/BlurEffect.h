#pragma once

// "Blur" (id 102): a box blur along a direction. The key-framed Degree is the radius in pixels;
// its horizontal and vertical parts blur the rows and then the columns with running sums, so the
// cost does not grow with the radius. Direction (degrees) is set in the dialog, not keyed.

#include "imagefx/PixelEffect.h"

class CBlurEffect : public CScalarPixelEffect {
public:
    static constexpr int32_t kTypeId = 102;
    static constexpr int kTemplateId = 1341;

    CBlurEffect() : CScalarPixelEffect(kTypeId, kTemplateId, CScalarEffectParams::kBlur) {}

    std::string GetName() const override { return "Blur"; }
    // Direction, then the key.
    void Serialize(CArchive& ar) override;
    void Process(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize) override;
    void Step() override { StepDegree(static_cast<float>(m_stepLimit), 0.0f); }
    std::vector<CSliderField> GetSliderFields() override;

    // The horizontal and vertical radii for a w x h image.
    SIZE Radii(int w, int h) const;

    float direction = 0.0f;

    static std::unique_ptr<CEffectParams> CreateDefaultParams();

private:
    int32_t m_stepLimit = 100;
};
