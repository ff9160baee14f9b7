/*
 * Binds six texture classes to their names in the effect registry. Each entry stores a captureless
 * lambda that allocates a texture when it is called, so registering constructs no texture.
 */
#include "imagefx/ProceduralTextures.h"

#include "imagefx/CellularTexture.h"
#include "imagefx/MarbleTexture.h"
#include "imagefx/MetalTexture.h"
#include "imagefx/ScratchTexture.h"
#include "imagefx/StoneTexture.h"
#include "imagefx/WoodTexture.h"
#include "paint/TextureEffectRegistry.h"

namespace {

template <class Texture>
CTextureEffectRegistry::Creator Creator()
{
    return [] { return std::unique_ptr<CTextureEffect>(new Texture); };
}

}  // namespace

void RegisterProceduralTextures(CTextureEffectRegistry& registry)
{
    registry.Add("Cellular", Creator<CCellularTexture>());
    registry.Add("Marble", Creator<CMarbleTexture>());
    registry.Add("Metal", Creator<CMetalTexture>());
    // The spelling matches the page name that CreateTexturePage gives the scratch page.
    registry.Add("Scaratch", Creator<CScratchTexture>());
    registry.Add("Stone", Creator<CStoneTexture>());
    registry.Add("Wood", Creator<CWoodTexture>());
}
