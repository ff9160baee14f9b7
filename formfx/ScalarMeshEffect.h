#pragma once

// The shared layer of the simple 2D mesh effects whose key-framed value is one float: the value
// with the effect's comparison, storage and presets, the preview step in its two forms, the
// standard draw in its two forms, the registered parameter factory and the texture rectangle
// their meshes are built over. Each effect adds its mesh, its stored settings and its page's
// fields.

#include "formfx/EffectMeshFrame.h"
#include "formfx/FormEffect.h"
#include "formfx/ScalarEffectParams.h"
#include "formfx/SliderField.h"

class CScalarMeshEffect : public CFormEffect, public CSliderFieldSource {
public:
    // The preview tick: wrapAfter100 counts 99, 100, 0, 1; wrapAt100 grows by 1 while below 100
    // and else starts again at 0. Both mark the effect dirty, so the preview redraws.
    enum class StepKind { wrapAfter100, wrapAt100 };

    struct Config {
        int32_t typeId;
        float defaultValue;
        CScalarEffectParams::Compare compare;
        CScalarEffectParams::Storage storage;
        CScalarEffectParams::Presets presets;
        StepKind step;
        Rebuild rebuild;
    };
    // The effects drawn by the standard draw: value from 0, compared exactly, stored alone,
    // counted past 100 back to 0 by the preview.
    static constexpr Config StandardDrawn(int32_t typeId, const CScalarEffectParams::Presets& presets)
    {
        return {typeId, 0.0f, CScalarEffectParams::Compare::exact, CScalarEffectParams::Storage::value, presets,
                StepKind::wrapAfter100, Rebuild::whenMissingOrDirty};
    }
    // The effects rebuilt only when dirty: compared within 0.0001, stored with their type id,
    // falling presets, restarted at 0 by the preview once at 100.
    static constexpr Config DirtyDrawn(int32_t typeId, float defaultValue)
    {
        return {typeId, defaultValue, CScalarEffectParams::Compare::tolerant, CScalarEffectParams::Storage::idAndValue,
                CScalarEffectParams::kFalling, StepKind::wrapAt100, Rebuild::whenDirty};
    }

    int GetCategory() const override { return 1; }
    int HasStayOnly() const override { return 0; }
    void Step() override;
    void Draw(int alpha) override { DrawStandard2D(alpha, false, m_config.rebuild); }
    CEffectParams& GetParams() override { return m_params; }

    // Two slots some of these effects carry after CreateMesh: nothing, then a parameter object
    // with the effect's defaults (what the registration makes).
    virtual void ReservedSlot() {}
    virtual std::unique_ptr<CEffectParams> CreateParams() const { return MakeParams(m_config); }

    CScalarEffectParams& Params() { return m_params; }
    float Value() const { return m_params.GetValue(); }
    void SetValue(float value) { m_params.SetValue(value); }

    // A parameter object of the configuration's effect holding its default.
    static std::unique_ptr<CEffectParams> MakeParams(const Config& config);

protected:
    explicit CScalarMeshEffect(const Config& config);

    CEffectMeshFrame Frame() const { return CEffectMeshFrame::Of(m_rect, m_uMin, m_uMax, m_vMin, m_vMax); }

    Config m_config;
    CScalarEffectParams m_params;
};
