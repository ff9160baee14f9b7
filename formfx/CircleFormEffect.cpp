#include "formfx/CircleFormEffect.h"

#include "formfx/CircleFormMesh.h"
#include "formfx/FormEffectRegistrar.h"

const CScalarMeshEffect::Config CCircleFormEffect::kConfig{3007,
                                                           0.0f,
                                                           CScalarEffectParams::Compare::exact,
                                                           CScalarEffectParams::Storage::value,
                                                           CScalarEffectParams::kRising,
                                                           StepKind::wrapAfter100,
                                                           Rebuild::whenMissingOrDirty};

namespace {
const CFormEffectRegistrar<CCircleFormEffect> g_registrar(1, &CCircleFormEffect::CreateDefaultParams);
}

std::unique_ptr<CMesh> CCircleFormEffect::CreateMesh()
{
    m_mesh.reset();
    auto mesh = std::make_unique<CCircleFormMesh>();
    mesh->frame = Frame();
    mesh->amount = Value() * 0.01f;
    mesh->Build();
    return mesh;
}

std::vector<CSliderField> CCircleFormEffect::GetSliderFields()
{
    return {CSliderField::Float(786, 0, 100, m_params.Value())};
}
