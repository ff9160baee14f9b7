#include "formfx/SphereWaveEffect.h"

#include "formfx/FormEffectRegistrar.h"
#include "formfx/LensGridMesh.h"

const CScalarMeshEffect::Config CSphereWaveEffect::kConfig{1200,
                                                      4.0f,
                                                      CScalarEffectParams::Compare::tolerant,
                                                      CScalarEffectParams::Storage::idAndValue,
                                                      CScalarEffectParams::kFalling,
                                                      StepKind::wrapAt100,
                                                      Rebuild::whenDirty};

namespace {
const CFormEffectRegistrar<CSphereWaveEffect> g_registrar(1, &CSphereWaveEffect::CreateDefaultParams);
}

std::unique_ptr<CMesh> CSphereWaveEffect::CreateMesh()
{
    m_mesh.reset();
    return CLensGridMesh::Make(Frame(), CLensGridMesh::Deform::pushRadial, Value() * 0.01f);
}
