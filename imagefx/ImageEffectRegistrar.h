#pragma once

// The static object in each image effect's source file that registers the effect before the
// program starts, reading the id and name from a temporary instance. Image effects are all of
// category 0.

#include "imagefx/ImageEffectRegistry.h"

template <class Effect>
class CImageEffectRegistrar {
public:
    explicit CImageEffectRegistrar(CEffectInfo<CImageEffect>::CreateParamsFunction createParams)
    {
        const Effect prototype;
        CImageEffectRegistry::Instance().Register(prototype.GetType(), prototype.GetName(), &CreateEffect,
                                                  createParams, 0);
    }

    static std::unique_ptr<CImageEffect> CreateEffect() { return std::make_unique<Effect>(); }
};
