#pragma once

// The key value of "Rotate 3D": the card's turn about x, y and z in degrees.

#include "formfx/EffectParams.h"
#include "geometry/Vector3f.h"

class CRotate3DParams : public CEffectParams {
public:
    int32_t GetType() const override { return m_type; }
    std::unique_ptr<CEffectParams> Create() const override { return std::make_unique<CRotate3DParams>(); }
    void Copy(const CEffectParams& other) override;
    // Every angle closer than 0.0001.
    int IsEqual(const CEffectParams& other) const override;
    void Tween(const CEffectParams& a, const CEffectParams& b, float t) override;
    // The three angles (12 bytes).
    void Serialize(CArchive& ar) override;
    // Half a turn about every axis before and after the effect, none when fully applied.
    int SetPreset(int kind) override;

    CVector3f rotation{0.0f, 0.0f, 0.0f};

    static std::unique_ptr<CEffectParams> CreateDefault() { return std::make_unique<CRotate3DParams>(); }

private:
    int32_t m_type = 10;
};
