#pragma once

// New default values for an effect id as a key reads them: the image-effect registry first,
// then the form-effect registry; null when neither knows the id. Ids shared by the two
// registries are meant (-1 in both; the "Twist" form effect keys with the "Gray" image key),
// and the image-first order is what makes such keys read back.

#include "formfx/EffectParams.h"

#include <memory>

std::unique_ptr<CEffectParams> CreateEffectParams(int id);
