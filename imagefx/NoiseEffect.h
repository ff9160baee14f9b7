#pragma once

// "Noise" (id 203): adds random noise of up to +/- Degree x 1.275 to each colour channel. The
// generator is seeded from the clock's seconds on every call, so redraws within one second show
// the same noise and the pattern changes from one second to the next.

#include "imagefx/PixelEffect.h"

#include <cstdint>
#include <functional>

class CNoiseEffect : public CScalarPixelEffect {
public:
    static constexpr int32_t kTypeId = 203;
    static constexpr int kTemplateId = 1359;

    CNoiseEffect() : CScalarPixelEffect(kTypeId, kTemplateId) {}

    std::string GetName() const override { return "Noise"; }
    void Serialize(CArchive& ar) override { m_params.Serialize(ar); }
    void Process(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize) override;
    void Step() override { StepDegree(100.0f, 0.0f); }
    std::vector<CSliderField> GetSliderFields() override { return {CSliderField::Float(786, 0, 100, Degree())}; }

    static std::unique_ptr<CEffectParams> CreateDefaultParams();

    // The clock the seed is read from, in seconds; tests hold it still or move it on. An empty
    // function restores the system clock.
    static void SetClockForTesting(std::function<std::int64_t()> clock);
};
