#pragma once

// "Light" (id 100): a band of coloured light, brightest in its middle, swept across the object
// horizontally, vertically or along a diagonal. The key-framed Position (%) places the band,
// Width and Focus shape it; Frequency repeats the light inside the band and Style picks the
// direction, both set in the dialog only.

#include "imagefx/LightParams.h"
#include "imagefx/PixelEffect.h"

#include <vector>

class CLightEffect : public CPixelEffect<CLightParams> {
public:
    static constexpr int kTemplateId = 1339;
    enum Style : int32_t { leftToRight = 0, topToBottom = 1, topLeftToBottomRight = 2, bottomLeftToTopRight = 3 };

    CLightEffect() : CPixelEffect(CLightParams::kTypeId, kTemplateId, CLightParams()) {}

    std::string GetName() const override { return "Light"; }
    // The key, then Frequency and Style.
    void Serialize(CArchive& ar) override;
    void Process(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize) override;
    // Position + 1; past 100 back to 0.
    void Step() override;
    std::vector<CSliderField> GetSliderFields() override;
    std::vector<CSwatchField> GetSwatchFields() override { return {{1175, &m_params.colour}}; }

    // The light profile of the band: trunc(Width) pixels (none when Width or Frequency is
    // below 1), one segment of Width / Frequency pixels repeated.
    std::vector<DWORD> BuildProfile() const;

    int32_t frequency = 1;
    int32_t style = topLeftToBottomRight;

    static std::unique_ptr<CEffectParams> CreateDefaultParams() { return std::make_unique<CLightParams>(); }

private:
    // Profile pixel j of a band whose segment is s pixels long.
    static DWORD ProfilePixel(int64_t j, int64_t s, DWORD colour, int focus);
};
