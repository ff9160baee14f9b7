#pragma once

// The static object in each form effect's source file that registers the effect before the
// program starts: it reads the name and id from a temporary instance and stores the class's
// factory and its parameter factory under them.

#include "formfx/FormEffectRegistry.h"

template <class Effect>
class CFormEffectRegistrar {
public:
    CFormEffectRegistrar(int category, CEffectInfo<CFormEffect>::CreateParamsFunction createParams)
    {
        const Effect prototype;
        CFormEffectRegistry::Instance().Register(prototype.GetType(), prototype.GetName(), &CreateEffect,
                                                 createParams, category);
    }

    static std::unique_ptr<CFormEffect> CreateEffect() { return std::make_unique<Effect>(); }
};
