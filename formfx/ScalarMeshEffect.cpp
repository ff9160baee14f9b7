/*
 * Builds the float parameter object from a configuration and advances its value for the preview.
 */
#include "formfx/ScalarMeshEffect.h"

CScalarMeshEffect::CScalarMeshEffect(const Config& config)
    : m_config(config),
      m_params(config.typeId, config.defaultValue, config.compare, config.storage, config.presets)
{
}

std::unique_ptr<CEffectParams> CScalarMeshEffect::MakeParams(const Config& config)
{
    return std::make_unique<CScalarEffectParams>(config.typeId, config.defaultValue, config.compare, config.storage,
                                                 config.presets);
}

void CScalarMeshEffect::Step()
{
    float& v = m_params.Value();
    // Whole values run alike in both forms: 99, 100, 0. Fractions differ: 99.5 goes straight to 0
    // here, but to 100.5 and then 0 in the other branch.
    if (m_config.step == StepKind::wrapAfter100) {
        v += 1.0f;
        if (v > 100.0f) v = 0.0f;
    } else {
        v = v < 100.0f ? v + 1.0f : 0.0f;
    }
    // The preview redraws only an effect marked dirty.
    m_dirty = 1;
}
