#pragma once

// One float keyed under an effect's type id. The effects that use it differ only in how they
// compare, store and preset the value, so those are settings made at construction.

#include "formfx/EffectParams.h"
#include "formfx/ScalarEffectKey.h"

class CScalarEffectParams : public CEffectParams {
public:
    enum class Compare { exact, tolerant };      // tolerant: closer than the tolerance
    static constexpr float kDefaultTolerance = 0.0001f;
    enum class Storage { value, idAndValue };    // idAndValue: the read id replaces the held one

    struct Presets {
        float start;  // kind 0
        float end;    // kind 1
        float full;   // kind 2
    };
    // The presets of the two directions, and the image effects' two sets.
    static constexpr Presets kRising{0.0f, 0.0f, 100.0f};
    static constexpr Presets kFalling{100.0f, 100.0f, 0.0f};
    static constexpr Presets kBlur{60.0f, 60.0f, 0.0f};

    CScalarEffectParams(int32_t typeId, float defaultValue, Compare compare, Storage storage, const Presets& presets,
                        float tolerance = kDefaultTolerance);

    int32_t GetType() const override { return m_key.typeId; }
    std::unique_ptr<CEffectParams> Create() const override;
    void Copy(const CEffectParams& other) override;
    int IsEqual(const CEffectParams& other) const override;
    void Tween(const CEffectParams& a, const CEffectParams& b, float t) override;
    void Serialize(CArchive& ar) override;
    int SetPreset(int kind) override;

    float GetValue() const { return m_key.value; }
    void SetValue(float value) { m_key.value = value; }
    float& Value() { return m_key.value; }
    const CScalarEffectKey& GetKey() const { return m_key; }

private:
    CScalarEffectKey m_key;
    float m_default;
    Compare m_compare;
    Storage m_storage;
    Presets m_presets;
    float m_tolerance;
};
