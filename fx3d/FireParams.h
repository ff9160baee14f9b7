#pragma once

// The key-framed values of "Fire": how many flames live at once, how fast and how long, the wind
// that blows them, their half size and their opacity. Sizes and speeds are kept in tenths of a
// pixel and the opacity in percent, as the page's sliders show them.

#include "formfx/EffectParams.h"
#include "geometry/FPoint.h"

class CFireParams : public CEffectParams {
public:
    static constexpr int32_t kTypeId = 10001;
    // Files from this build on store Alpha.
    static constexpr int kAlphaBuild = 40;

    int32_t GetType() const override { return typeId; }
    std::unique_ptr<CEffectParams> Create() const override { return std::make_unique<CFireParams>(); }
    void Copy(const CEffectParams& other) override;
    // The wind compared as a point, the rest exactly.
    int IsEqual(const CEffectParams& other) const override;
    // Number is truncated toward zero.
    void Tween(const CEffectParams& a, const CEffectParams& b, float t) override;
    // Wind x, Wind y, Number, Size, Life, Velocity, Alpha (28 bytes).
    void Serialize(CArchive& ar) override;
    // Kinds 0 and 1 put the flames out (Alpha 0), kind 2 lights them (Alpha 15).
    int SetPreset(int kind) override;

    static std::unique_ptr<CEffectParams> CreateDefault() { return std::make_unique<CFireParams>(); }

    int32_t typeId = kTypeId;
    int32_t number = 1024;
    float velocity = 21.0f;
    CFPoint wind{15.0f, 0.0f};
    float life = 20.0f;
    float size = 280.0f;
    float alpha = 15.0f;
};
