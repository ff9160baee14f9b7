#pragma once

// The key value of the Particle effect: its look follows the cycle and the preset, not the key
// frames, so the value carries nothing and every value equals every other.

#include "formfx/EffectParams.h"

constexpr int kParticleEffectId = 35;

class CParticleEffectParams : public CEffectParams {
public:
    int32_t GetType() const override { return kParticleEffectId; }
    std::unique_ptr<CEffectParams> Create() const override { return std::make_unique<CParticleEffectParams>(); }
    void Copy(const CEffectParams&) override {}
    int IsEqual(const CEffectParams&) const override { return 1; }
    void Tween(const CEffectParams&, const CEffectParams&, float) override {}
    void Serialize(CArchive&) override {}

    static std::unique_ptr<CEffectParams> CreateDefault() { return std::make_unique<CParticleEffectParams>(); }
};
