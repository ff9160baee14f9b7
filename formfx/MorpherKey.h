#pragma once

// The key value of "Morpher": the progress in percent, 0 the destination picture, 100 the
// object's own.

#include "formfx/EffectParams.h"

constexpr int32_t kMorpherTypeId = 2;

class CMorpherKey : public CEffectParams {
public:
    int32_t typeId = kMorpherTypeId;
    float progress = 4.0f;

    int32_t GetType() const override { return typeId; }
    std::unique_ptr<CEffectParams> Create() const override { return std::make_unique<CMorpherKey>(); }
    void Copy(const CEffectParams& other) override;
    // Progresses closer than 0.0001.
    int IsEqual(const CEffectParams& other) const override;
    void Tween(const CEffectParams& a, const CEffectParams& b, float t) override;
    // Type id, then progress.
    void Serialize(CArchive& ar) override;
    // 0 for the entry's start and the exit's end, 100 fully applied.
    int SetPreset(int kind) override;

    static std::unique_ptr<CEffectParams> CreateDefault() { return std::make_unique<CMorpherKey>(); }
};
