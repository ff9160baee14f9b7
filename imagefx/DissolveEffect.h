#pragma once

// "Dissolve" (id 3002): each opaque pixel takes the colour of a pixel displaced at random up to
// Degree % of the image's diagonal in the Direction, so the object crumbles towards
// transparency. The effect owns its generator (seeded with 1, never reseeded), so two effects
// drawn the same number of times give the same pixels; while drawing steps are held (tests) each
// drawing starts it again from 1.

#include "imagefx/PixelEffect.h"
#include "platform/RandomGenerator.h"

// The project build from which Dissolve's Direction follows its key in the record.
constexpr int kDissolveDirectionBuild = 67;

class CDissolveEffect : public CScalarPixelEffect {
public:
    static constexpr int32_t kTypeId = 3002;
    static constexpr int kTemplateId = 1419;

    CDissolveEffect() : CScalarPixelEffect(kTypeId, kTemplateId) {}

    std::string GetName() const override { return "Dissolve"; }
    // The key, then Direction (read from kDissolveDirectionBuild on; older files give 0).
    void Serialize(CArchive& ar) override;
    void Process(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize) override;
    void Step() override { StepDegree(100.0f, 0.0f); }
    std::vector<CSliderField> GetSliderFields() override
    {
        return {CSliderField::Float(996, 0, 100, Degree()), CSliderField::Int(1000, 0, 360, direction)};
    }

    int32_t direction = 0;

    static std::unique_ptr<CEffectParams> CreateDefaultParams();

private:
    CRandomGenerator m_random{1};
};
