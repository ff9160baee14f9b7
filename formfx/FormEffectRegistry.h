#pragma once

// The process-wide registry of form effects. Nothing else in the program names a form-effect
// class: objects, project files, undo records, menus and the effect page go through the id.

#include "formfx/EffectRegistry.h"

class CFormEffect;

class CFormEffectRegistry : public CEffectRegistry<CFormEffect> {
public:
    // Made on first use, so that registrars may run in any order during static initialisation.
    static CFormEffectRegistry& Instance();

private:
    CFormEffectRegistry() = default;
};
