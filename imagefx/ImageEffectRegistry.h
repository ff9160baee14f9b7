#pragma once

// The process-wide registry of image effects, the same shape as the form effects' one.

#include "formfx/EffectRegistry.h"

class CImageEffect;

class CImageEffectRegistry : public CEffectRegistry<CImageEffect> {
public:
    // Made on first use, so that registrars may run in any order during static initialisation.
    static CImageEffectRegistry& Instance();

private:
    CImageEffectRegistry() = default;
};
