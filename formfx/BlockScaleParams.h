#pragma once

// The key value of "BlockScale Form": the Degree, the percentage every block keeps of its size.

#include "formfx/EffectParams.h"

class CBlockScaleParams : public CEffectParams {
public:
    int32_t GetType() const override { return m_type; }
    std::unique_ptr<CEffectParams> Create() const override { return std::make_unique<CBlockScaleParams>(); }
    void Copy(const CEffectParams& other) override;
    int IsEqual(const CEffectParams& other) const override;
    void Tween(const CEffectParams& a, const CEffectParams& b, float t) override;
    // The Degree as one float.
    void Serialize(CArchive& ar) override;
    // 0 % before and after the effect, 100 % fully applied.
    int SetPreset(int kind) override;

    float degree = 0.0f;

    static std::unique_ptr<CEffectParams> CreateDefault() { return std::make_unique<CBlockScaleParams>(); }

private:
    int32_t m_type = 3008;
};
