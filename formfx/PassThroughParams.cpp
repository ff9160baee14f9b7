/*
 * Makes fresh default values, with Create passing the work to the static CreateDefault.
 */
#include "formfx/PassThroughParams.h"

std::unique_ptr<CEffectParams> CPassThroughParams::Create() const
{
    return CreateDefault();
}

std::unique_ptr<CEffectParams> CPassThroughParams::CreateDefault()
{
    return std::make_unique<CPassThroughParams>();
}
