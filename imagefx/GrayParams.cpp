#include "imagefx/GrayParams.h"

#include "imagefx/PixelEffect.h"

std::unique_ptr<CEffectParams> CreateGrayParams()
{
    // Fully grey before and after the effect and none when it is fully applied.
    return std::make_unique<CScalarEffectParams>(MakeImageScalarParams(kGrayEffectId));
}
