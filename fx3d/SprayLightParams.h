#pragma once

// The key value of "Spray Light": the rays' direction (longitude and latitude in degrees) and
// their current length in percent of the effect's maximum length.

#include "formfx/EffectParams.h"

class CSprayLightParams : public CEffectParams {
public:
    int32_t GetType() const override { return m_type; }
    std::unique_ptr<CEffectParams> Create() const override { return std::make_unique<CSprayLightParams>(); }
    void Copy(const CEffectParams& other) override;
    // All three exactly equal.
    int IsEqual(const CEffectParams& other) const override;
    void Tween(const CEffectParams& a, const CEffectParams& b, float t) override;
    // Longitude, latitude, length (12 bytes).
    void Serialize(CArchive& ar) override;
    // No rays before and after the effect, full length when applied; the direction straight at
    // the viewer in every case.
    int SetPreset(int kind) override;

    float longitude = 0.0f;
    float latitude = 0.0f;
    float length = 50.0f;

    static std::unique_ptr<CEffectParams> CreateDefault() { return std::make_unique<CSprayLightParams>(); }

private:
    int32_t m_type = 22;
};
