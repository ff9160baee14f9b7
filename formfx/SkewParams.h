#pragma once

// The key-framed shear of "Skew". Its entry slides from (-80, -80) to (0, 0) and its exit on to
// (80, 80).

#include "formfx/EffectParams.h"
#include "formfx/SkewKey.h"

class CSkewParams : public CEffectParams {
public:
    int32_t GetType() const override { return m_key.typeId; }
    std::unique_ptr<CEffectParams> Create() const override { return std::make_unique<CSkewParams>(); }
    void Copy(const CEffectParams& other) override;
    // Both coordinates and the type exactly equal.
    int IsEqual(const CEffectParams& other) const override;
    void Tween(const CEffectParams& a, const CEffectParams& b, float t) override;
    // Horizontal then vertical; the type is not stored.
    void Serialize(CArchive& ar) override;
    int SetPreset(int kind) override;

    CSkewKey& Key() { return m_key; }
    const CSkewKey& Key() const { return m_key; }

    static std::unique_ptr<CEffectParams> CreateDefault() { return std::make_unique<CSkewParams>(); }

private:
    CSkewKey m_key;
};
