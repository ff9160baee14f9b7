#include "formfx/ScaleLenEffect.h"

#include "formfx/FormEffectRegistrar.h"
#include "formfx/LensGridMesh.h"

const CScalarMeshEffect::Config CScaleLenEffect::kConfig{1201,
                                                      4.0f,
                                                      CScalarEffectParams::Compare::tolerant,
                                                      CScalarEffectParams::Storage::idAndValue,
                                                      CScalarEffectParams::kFalling,
                                                      StepKind::wrapAt100,
                                                      Rebuild::whenDirty};

namespace {
const CFormEffectRegistrar<CScaleLenEffect> g_registrar(1, &CScaleLenEffect::CreateDefaultParams);
}

std::unique_ptr<CMesh> CScaleLenEffect::CreateMesh()
{
    m_mesh.reset();
    return CLensGridMesh::Make(Frame(), CLensGridMesh::Deform::sphereLens, Value() * 0.01f);
}
