/*
 * Registers the spherical lens effect together with its default parameter factory.
 */
#include "formfx/ScaleLenEffect.h"

#include "formfx/FormEffectRegistrar.h"

namespace {
const CFormEffectRegistrar<CScaleLenEffect> g_registrar(1, &CScaleLenEffect::CreateDefaultParams);
}
