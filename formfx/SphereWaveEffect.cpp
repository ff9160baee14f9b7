/*
 * Registers the effect together with its default parameters, from a namespace-scope object.
 */
#include "formfx/SphereWaveEffect.h"

#include "formfx/FormEffectRegistrar.h"

namespace {
const CFormEffectRegistrar<CSphereWaveEffect> g_registrar(1, &CSphereWaveEffect::CreateDefaultParams);
}
