/*
 * Registers the ring effect, stores its settings and builds its mesh from the keyed value and the
 * radius.
 */
#include "formfx/RotateCircleEffect.h"

#include "formfx/FormEffectRegistrar.h"
#include "formfx/RotateCircleMesh.h"
#include "formfx/SettingsRecord.h"

namespace {
const CFormEffectRegistrar<CRotateCircleEffect> g_registrar(1, &CRotateCircleEffect::CreateDefaultParams);
}

void CRotateCircleEffect::Serialize(CArchive& ar)
{
    // The value precedes the radius in the record, and loading depends on that order.
    m_params.Serialize(ar);
    SerializeSessionSetting(ar, kRotateCircleRadiusBuild, radius, 0.0f, kMaxRadius, kDefaultRadius);
}

std::unique_ptr<CMesh> CRotateCircleEffect::CreateMesh()
{
    m_mesh.reset();
    auto mesh = std::make_unique<CRotateCircleMesh>();
    // BuildRing reads frame and amount, so both are set first; a value of 25 gives 0.25, a quarter
    // turn.
    mesh->frame = Frame();
    mesh->amount = Value() * 0.01f;
    mesh->BuildRing(radius);
    return mesh;
}

std::vector<CSliderField> CRotateCircleEffect::GetSliderFields()
{
    return {CSliderField::Float(786, 0, 100, m_params.Value()),
            CSliderField::Float(759, 0, static_cast<int>(kMaxRadius), radius)};
}
