#pragma once

// "Emboss" (id 201): a relief from the brightness of the object's own pixels, lit from a
// direction, painted in Color under a coloured light and blended over the pixels by the
// key-framed Degree (%). The relief settings are the decorations' emboss style.

#include "geometry/ArgbImage.h"
#include "imagefx/PixelEffect.h"
#include "model/EmbossStyle.h"

#include <memory>

class CEmbossEffect : public CScalarPixelEffect {
public:
    static constexpr int32_t kTypeId = 201;
    static constexpr int kTemplateId = 1360;

    CEmbossEffect();

    std::string GetName() const override { return "Emboss"; }
    // Color, the style, then the key.
    void Serialize(CArchive& ar) override;
    // The coloured relief of the source: the light map Process blends in.
    BOOL Prepare(const DWORD* source, const SIZE& size, int reserved) override;
    void Process(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize) override;
    void Step() override { StepDegree(100.0f, 0.0f); }
    std::vector<CSliderField> GetSliderFields() override;
    std::vector<CSwatchField> GetSwatchFields() override { return {{399, &style.colour}, {401, &colour}}; }

    CEmbossStyle style;
    DWORD colour = 0xFF808080;

    const CArgbImage* LightMap() const { return m_lightMap.get(); }
    // The light map's colour rule for one relief value: colour lit (above 127) or shaded (below)
    // by the light colour; 127 and 255 leave it.
    static DWORD LightPixel(DWORD colour, DWORD light, int relief);

    static std::unique_ptr<CEffectParams> CreateDefaultParams();

private:
    std::unique_ptr<CArgbImage> m_lightMap;
};
