#include "imagefx/ColorChangeEffect.h"

#include "geometry/OverlayDraw.h"
#include "geometry/RgbToHsv.h"
#include "imagefx/ImageEffectRegistrar.h"
#include "imagefx/PixelMath.h"

#include <cmath>

namespace {
const CImageEffectRegistrar<CColorChangeEffect> g_registrar(&CColorChangeEffect::CreateDefaultParams);

constexpr float K = CFloatsEffectParams::kKeep;

CFloatsEffectParams MakeParams()
{
    // Hue, Saturation, Value: a full turn before and after the effect, none when fully applied.
    return CFloatsEffectParams(CColorChangeEffect::kTypeId, 3, {0.0f, 0.0f, 0.0f},
                               {{{360.0f, K, K}, {360.0f, K, K}, {0.0f, 0.0f, 0.0f}}});
}

// Wraps a saturation or value that left 0..1 back once.
float WrapOnce(float x)
{
    if (x < 0.0f) return x + 1.0f;
    if (x > 1.0f) return x - 1.0f;
    return x;
}

int ToByte(float unit)
{
    return TruncClamped(unit * 255.0f) & 0xFF;
}
} // namespace

CColorChangeEffect::CColorChangeEffect() : CPixelEffect(kTypeId, kTemplateId, MakeParams()) {}

std::unique_ptr<CEffectParams> CColorChangeEffect::CreateDefaultParams()
{
    return std::make_unique<CFloatsEffectParams>(MakeParams());
}

void CColorChangeEffect::Process(const DWORD* source, const SIZE& sourceSize, DWORD* destination,
                                 const SIZE& destinationSize)
{
    const float hueTurn = Hue();
    const float satShift = Saturation() * 0.01f;
    const float valueShift = Value() * 0.01f;
    // Neighbouring pixels often share a colour: the last conversion is reused.
    DWORD lastIn = 0, lastOut = 0;
    bool haveLast = false;
    for (int y = 0; y < sourceSize.cy; ++y) {
        const DWORD* in = source + static_cast<std::size_t>(y) * sourceSize.cx;
        DWORD* out = destination + static_cast<std::size_t>(y) * destinationSize.cx;
        for (int x = 0; x < sourceSize.cx; ++x) {
            const DWORD p = in[x];
            const DWORD rgb = p & 0xFFFFFFu;
            if (!haveLast || rgb != lastIn) {
                float h, s, v;
                RgbToHsv(ChannelR(p) * 0.003921569f, ChannelG(p) * 0.003921569f, ChannelB(p) * 0.003921569f, h, s, v);
                h += hueTurn;
                // A turn stored far outside one circle is reduced fully; one that is not a number
                // turns nothing.
                if (!std::isfinite(h)) h = 0.0f;
                else if (h < 0.0f || h > 360.0f) {
                    h = std::fmod(h, 360.0f);
                    if (h < 0.0f) h += 360.0f;
                    if (h >= 360.0f) h = 0.0f;
                }
                s = WrapOnce(s + satShift);
                v = WrapOnce(v + valueShift);
                float r = 0.0f, g = 0.0f, b = 0.0f;
                HsvToRgb(h, s, v, r, g, b);
                lastIn = rgb;
                lastOut = PackArgb(0, ToByte(r), ToByte(g), ToByte(b));
                haveLast = true;
            }
            out[x] = (p & 0xFF000000u) | lastOut;
        }
    }
}

void CColorChangeEffect::Step()
{
    float& h = Hue();
    h += 2.0f;
    if (h > 360.0f) h = 0.0f;
}

std::vector<CSliderField> CColorChangeEffect::GetSliderFields()
{
    CSliderField saturation = CSliderField::Float(618, 0, 100, Saturation());
    CSliderField value = CSliderField::Float(621, 0, 100, Value());
    saturation.visible = value.visible = false;
    return {CSliderField::Float(615, 0, 360, Hue()), saturation, value};
}
