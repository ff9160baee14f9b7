#pragma once

// The key value of "Feature Form": a set of form lines that the object's key track stores,
// copies and blends. The blend needs keys of one structure, which the effect keeps.

#include "formfx/EffectParams.h"
#include "formfx/FeatureLineEditor.h"

constexpr int32_t kFeatureFormTypeId = 1005;

class CFeatureFormKey : public CFeatureLineEditor, public CEffectParams {
public:
    void Serialize(CArchive& ar) override { CFeatureLineEditor::Serialize(ar); }

    int32_t GetType() const override { return kFeatureFormTypeId; }
    std::unique_ptr<CEffectParams> Create() const override { return std::make_unique<CFeatureFormKey>(); }
    void Copy(const CEffectParams& other) override;
    int IsEqual(const CEffectParams& other) const override;
    void Tween(const CEffectParams& a, const CEffectParams& b, float t) override;
    int SetPreset(int kind) override { return kind; }

    static std::unique_ptr<CEffectParams> CreateDefault() { return std::make_unique<CFeatureFormKey>(); }
};
