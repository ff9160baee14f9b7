/*
 * Holds the single registry object, built by whichever caller asks first.
 */
#include "formfx/FormEffectRegistry.h"

#include "formfx/FormEffect.h"

CFormEffectRegistry& CFormEffectRegistry::Instance()
{
    static CFormEffectRegistry registry;
    return registry;
}
