#pragma once

// The key-framed values of the water family. Every member reports type 3, so a "Water wave" key
// is stored under 3 and read back through the registration of "Water wobble", which makes this
// same class.

#include "formfx/EffectParams.h"
#include "formfx/WaveKey.h"

class CWaveParams : public CEffectParams {
public:
    CWaveParams() = default;
    explicit CWaveParams(const CWaveKey& key) : m_key(key) {}

    int32_t GetType() const override { return m_key.type; }
    std::unique_ptr<CEffectParams> Create() const override;
    void Copy(const CEffectParams& other) override;
    // The four values exactly equal.
    int IsEqual(const CEffectParams& other) const override;
    void Tween(const CEffectParams& a, const CEffectParams& b, float t) override;
    // Strength, Frequency, Velocity, Progress; a load sets the type to 3.
    void Serialize(CArchive& ar) override;
    // Progress: 0 before the effect, 10 fully applied, 20 after it.
    int SetPreset(int kind) override;

    CWaveKey& Key() { return m_key; }
    const CWaveKey& Key() const { return m_key; }

    static std::unique_ptr<CEffectParams> CreateDefault() { return std::make_unique<CWaveParams>(); }

private:
    CWaveKey m_key;
};
