#pragma once

// The values of the two pass-through effects ("No Form FX" and "No Image FX", id -1): nothing
// to key, so every value equals every other and nothing is stored.

#include "formfx/EffectParams.h"

class CPassThroughParams : public CEffectParams {
public:
    int32_t GetType() const override { return m_type; }
    std::unique_ptr<CEffectParams> Create() const override;
    void Copy(const CEffectParams& other) override { m_type = other.GetType(); }
    int IsEqual(const CEffectParams& other) const override { return other.GetType() == m_type ? 1 : 0; }
    void Tween(const CEffectParams&, const CEffectParams&, float) override {}
    void Serialize(CArchive&) override {}

    // The parameter factory both registries hold for id -1.
    static std::unique_ptr<CEffectParams> CreateDefault();

private:
    int32_t m_type = -1;
};
