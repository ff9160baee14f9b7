/*
 * Holds the one registry as a function-local static, built on first call.
 */
#include "imagefx/ImageEffectRegistry.h"

#include "imagefx/ImageEffect.h"

CImageEffectRegistry& CImageEffectRegistry::Instance()
{
    static CImageEffectRegistry registry;
    return registry;
}
