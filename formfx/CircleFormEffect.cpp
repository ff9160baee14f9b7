/*
 * Registers the effect and builds its mesh from the current frame and Degree, which the slider
 * page shows as 0 to 100.
 */
#include "formfx/CircleFormEffect.h"

#include "formfx/CircleFormMesh.h"
#include "formfx/FormEffectRegistrar.h"

namespace {
const CFormEffectRegistrar<CCircleFormEffect> g_registrar(1, &CCircleFormEffect::CreateDefaultParams);
}

std::unique_ptr<CMesh> CCircleFormEffect::CreateMesh()
{
    m_mesh.reset();
    auto mesh = std::make_unique<CCircleFormMesh>();
    mesh->frame = Frame();
    // Percent to share: 25 leaves 0.25 of the width flat.
    mesh->amount = Value() * 0.01f;
    mesh->Build();
    return mesh;
}

std::vector<CSliderField> CCircleFormEffect::GetSliderFields()
{
    return {CSliderField::Float(786, 0, 100, m_params.Value())};
}
