#pragma once

// One entry of an effect registry: how to make the effect and its default values, its display
// name and the category that picks its menu (0 image effect, 1 "2D Form Effect",
// 2 "3D Form Effect", 3 "Special Effect").

#include "formfx/EffectParams.h"

#include <memory>
#include <string>

template <class Effect>
struct CEffectInfo {
    using CreateFunction = std::unique_ptr<Effect> (*)();
    using CreateParamsFunction = std::unique_ptr<CEffectParams> (*)();

    CreateFunction create = nullptr;
    CreateParamsFunction createParams = nullptr;
    std::string name;
    int category = 0;
};
