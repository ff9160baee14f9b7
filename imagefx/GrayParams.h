#pragma once

// The key value of "Gray" (type 200): the Degree of the mix towards grey, 4 % when new. "Twist"
// keys with the same value, so both effects register this factory.

#include "formfx/EffectParams.h"

#include <memory>

constexpr int32_t kGrayEffectId = 200;

std::unique_ptr<CEffectParams> CreateGrayParams();
