#pragma once

// The key value of "Scroll With Rotate 3D": the strip's turn in degrees and the scroll position
// in percent.

#include "formfx/EffectParams.h"
#include "geometry/Vector3f.h"

class CScrollRotateParams : public CEffectParams {
public:
    int32_t GetType() const override { return m_type; }
    std::unique_ptr<CEffectParams> Create() const override { return std::make_unique<CScrollRotateParams>(); }
    void Copy(const CEffectParams& other) override;
    // Every angle and the position closer than 0.0001.
    int IsEqual(const CEffectParams& other) const override;
    void Tween(const CEffectParams& a, const CEffectParams& b, float t) override;
    // The angles, then the position (16 bytes).
    void Serialize(CArchive& ar) override;
    // Scrolled out (100) before and after the effect, 0 fully applied.
    int SetPreset(int kind) override;

    CVector3f rotation{0.0f, 0.0f, 0.0f};
    float position = 0.0f;

    static std::unique_ptr<CEffectParams> CreateDefault() { return std::make_unique<CScrollRotateParams>(); }

private:
    int32_t m_type = 30;
};
