#pragma once

// The key value of "Light" (type 100): the band's Position (% along the sweep), Width (pixels),
// Color (0xAARRGGBB) and Focus. Stored as Color, Width, Focus, Position without the type id.
// Blending mixes the colour's red, green and blue and leaves its alpha byte as it was.

#include "formfx/EffectParams.h"
#include "platform/WinTypes.h"

class CLightParams : public CEffectParams {
public:
    static constexpr int32_t kTypeId = 100;

    int32_t GetType() const override { return kTypeId; }
    std::unique_ptr<CEffectParams> Create() const override { return std::make_unique<CLightParams>(); }
    void Copy(const CEffectParams& other) override;
    int IsEqual(const CEffectParams& other) const override;
    void Tween(const CEffectParams& a, const CEffectParams& b, float t) override;
    void Serialize(CArchive& ar) override;
    // Position 100 before and after the effect, 0 when fully applied.
    int SetPreset(int kind) override;

    float position = 50.0f;
    float width = 120.0f;
    DWORD colour = 0xFFF0F0F0;
    float focus = 10.0f;
};
