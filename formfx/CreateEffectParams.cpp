/*
 * Asks the image registry for the id's default values and falls back to the form registry when
 * that yields null.
 */
#include "formfx/CreateEffectParams.h"

#include "formfx/FormEffectRegistry.h"
#include "imagefx/ImageEffectRegistry.h"

std::unique_ptr<CEffectParams> CreateEffectParams(int id)
{
    std::unique_ptr<CEffectParams> params = CImageEffectRegistry::Instance().CreateParams(id);
    return params ? std::move(params) : CFormEffectRegistry::Instance().CreateParams(id);
}
