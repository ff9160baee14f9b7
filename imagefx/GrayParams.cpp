#include "imagefx/GrayParams.h"

#include "formfx/ScalarEffectParams.h"

std::unique_ptr<CEffectParams> CreateGrayParams()
{
    // Compared exactly, stored with the type id (the read id is kept), fully grey before and
    // after the effect and none when it is fully applied.
    return std::make_unique<CScalarEffectParams>(kGrayEffectId, 4.0f, CScalarEffectParams::Compare::exact,
                                                 CScalarEffectParams::Storage::idAndValue,
                                                 CScalarEffectParams::kFalling);
}
