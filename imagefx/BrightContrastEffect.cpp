/*
 * Brightens and changes contrast through a 256-entry lookup table. Process rebuilds the table from
 * the current Light and Contrast on every call and then applies it to the whole image, so the
 * float arithmetic runs once per level, not per pixel.
 */
#include "imagefx/BrightContrastEffect.h"

#include "imagefx/ImageEffectRegistrar.h"
#include "imagefx/PixelMath.h"
#include "imagefx/PointTable.h"

namespace {
const CImageEffectRegistrar<CBrightContrastEffect> g_registrar(&CBrightContrastEffect::CreateDefaultParams);

constexpr float K = CFloatsEffectParams::kKeep;

CFloatsEffectParams MakeParams()
{
    // Light, Contrast: flat grey before and after the effect, unchanged when fully applied.
    return CFloatsEffectParams(CBrightContrastEffect::kTypeId, 2, {0.0f, 100.0f, 0.0f},
                               {{{K, -100.0f, K}, {K, 100.0f, K}, {K, 0.0f, K}}});
}
} // namespace

CBrightContrastEffect::CBrightContrastEffect() : CPixelEffect(kTypeId, kTemplateId, MakeParams()) {}

std::unique_ptr<CEffectParams> CBrightContrastEffect::CreateDefaultParams()
{
    return std::make_unique<CFloatsEffectParams>(MakeParams());
}

void CBrightContrastEffect::Process(const DWORD* source, const SIZE& sourceSize, DWORD* destination,
                                    const SIZE& destinationSize)
{
    // With Light and Contrast at 0, entry x is x itself. Contrast 50 sends 168 to 40 * 1.5 + 128 =
    // 188, and Contrast -100 makes every entry equal the offset.
    const float offset = Light() * 1.28f + 128.0f;
    const float gain = (Contrast() + 100.0f) * 0.01f;
    CPointTable table;
    for (int x = 0; x < 256; ++x)
        table.Set(x, ClampByte(TruncClamped(static_cast<float>(x - 128) * gain + offset)));
    table.Apply(source, sourceSize, destination, destinationSize);
}

void CBrightContrastEffect::Step()
{
    // A reference into m_params, so the next Process sees the new value.
    float& c = Contrast();
    c = c < 100.0f ? c + 1.0f : -100.0f;
}

std::vector<CSliderField> CBrightContrastEffect::GetSliderFields()
{
    return {CSliderField::Float(788, -100, 100, Light()), CSliderField::Float(791, -100, 100, Contrast())};
}
