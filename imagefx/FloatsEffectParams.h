#pragma once

// A key of a few floats under an effect's type id (Bright Contrast: Light, Contrast; Color
// Change: Hue, Saturation, Value): copied, compared exactly and blended value by value, stored
// as the id followed by the values (the read id is kept). Each preset sets some of the values
// and leaves the others.

#include "formfx/EffectParams.h"

#include <array>
#include <cmath>
#include <cstddef>

class CFloatsEffectParams : public CEffectParams {
public:
    static constexpr std::size_t kMaxValues = 3;
    using Values = std::array<float, kMaxValues>;
    // A preset's values; NaN leaves a value as it is.
    static constexpr float kKeep = NAN;

    CFloatsEffectParams(int32_t typeId, std::size_t count, const Values& defaults, const std::array<Values, 3>& presets);

    int32_t GetType() const override { return m_typeId; }
    std::unique_ptr<CEffectParams> Create() const override;
    void Copy(const CEffectParams& other) override;
    int IsEqual(const CEffectParams& other) const override;
    void Tween(const CEffectParams& a, const CEffectParams& b, float t) override;
    void Serialize(CArchive& ar) override;
    int SetPreset(int kind) override;

    float& operator[](std::size_t i) { return m_values[i]; }
    float operator[](std::size_t i) const { return m_values[i]; }
    std::size_t Count() const { return m_count; }

private:
    int32_t m_typeId;
    std::size_t m_count;
    Values m_values;
    Values m_defaults;
    std::array<Values, 3> m_presets;
};
