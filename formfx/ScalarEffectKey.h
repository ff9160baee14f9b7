#pragma once

// The key value of an effect whose only key-framed parameter is one float.

#include <cstdint>

struct CScalarEffectKey {
    int32_t typeId = 0;
    float value = 0.0f;
};
