/*
 * Supplies the fallback setup page, which edits a fresh CNoEffectTexture rather than this effect;
 * the result is null when the window cannot be created.
 */
#include "imagefx/TextureEffect.h"

#include "imagefx/NoEffectTexture.h"
#include "imagefx/TextureSetupPage.h"

std::unique_ptr<CTextureSetupPage> CTextureEffect::CreateSetupPage(CWnd* parent)
{
    auto page = std::make_unique<CTextureSetupPage>(kNoEffectPageTemplate, "NoEffect", std::make_unique<CNoEffectTexture>());
    if (!page->CreatePage(parent)) return nullptr;
    return page;
}
