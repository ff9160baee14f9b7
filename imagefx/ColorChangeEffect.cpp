#include "imagefx/ColorChangeEffect.h"

#include "geometry/OverlayDraw.h"
#include "geometry/RgbToHsv.h"
#include "imagefx/ImageEffectRegistrar.h"
#include "imagefx/PixelMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>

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

// Four pixels' hue turn for a turn in [-360, 360] and shifts in [-1, 1], in the compiler's
// vector types: the float steps of RgbToHsv, the wrap and HsvToRgb, each branch written as a
// choice between values computed for every lane. The steps are the same IEEE operations in the
// same order as the general path, so the bytes are the same.
typedef float Floats __attribute__((vector_size(16)));
typedef std::int32_t Ints __attribute__((vector_size(16)));
typedef std::uint32_t Words __attribute__((vector_size(16)));

inline Floats Pick(Ints mask, Floats yes, Floats no)
{
    return mask ? yes : no;
}

void TurnFour(const DWORD* in, DWORD* out, float hueTurn, float satShift, float valueShift)
{
    Words p;
    std::memcpy(&p, in, sizeof(p));
    const auto unit = [](Words c) { return __builtin_convertvector(c & 0xFFu, Floats) * 0.003921569f; };
    const Floats red = unit(p >> 16), green = unit(p >> 8), blue = unit(p);
    const Floats zero = Floats{}, one = zero + 1.0f;
    const Floats gb = Pick(green > blue, green, blue), gbMin = Pick(green < blue, green, blue);
    const Floats mx = Pick(red > gb, red, gb), mn = Pick(red < gbMin, red, gbMin);
    const Floats delta = mx - mn;
    Floats s = Pick(mx != 0.0f, delta / Pick(mx != 0.0f, mx, one), zero);
    const Floats safeDelta = Pick(delta != 0.0f, delta, one);
    const Floats q0 = Pick(red == mx, (green - blue) / safeDelta,
                           Pick(green == mx, 2.0f + (blue - red) / safeDelta, 4.0f + (red - green) / safeDelta));
    Floats h = q0 * 60.0f;
    h = Pick(h < 0.0f, h + 360.0f, h);
    h = Pick(s == 0.0f, zero, h);
    h += hueTurn;
    // h now lies in [-360, 720): fmod by 360 is one exact subtraction or addition.
    h = Pick(h > 360.0f, h - 360.0f, h);
    h = Pick(h <= -360.0f, h + 360.0f, h);
    h = Pick(h < 0.0f, h + 360.0f, h);
    h = Pick(h >= 360.0f, zero, h);
    const auto wrapOnce = [](Floats x) { return Pick(x < 0.0f, x + 1.0f, Pick(x > 1.0f, x - 1.0f, x)); };
    s = wrapOnce(s + satShift);
    const Floats v = wrapOnce(mx + valueShift);

    const Floats hh = h / 60.0f;
    const Ints sector = __builtin_convertvector(hh, Ints);
    const Floats f = hh - __builtin_convertvector(sector, Floats);
    const Floats pp = v * (1.0f - s);
    const Floats qq = v * (1.0f - s * f);
    const Floats tt = v * (1.0f - s * (1.0f - f));
    // Sector 6 (a hue that rounds up to 360 / 60) leaves the channels at 0, as the general path.
    const Ints s0 = sector == 0, s1 = sector == 1, s2 = sector == 2, s3 = sector == 3, s4 = sector == 4, s5 = sector == 5;
    Floats r = Pick(s0 | s5, v, Pick(s1, qq, Pick(s2 | s3, pp, Pick(s4, tt, zero))));
    Floats g = Pick(s1 | s2, v, Pick(s0, tt, Pick(s3, qq, Pick(s4 | s5, pp, zero))));
    Floats b = Pick(s3 | s4, v, Pick(s0 | s1, pp, Pick(s2, tt, Pick(s5, qq, zero))));
    const Ints grey = s == 0.0f;
    r = Pick(grey, v, r);
    g = Pick(grey, v, g);
    b = Pick(grey, v, b);
    const auto byte = [](Floats c) { return __builtin_convertvector(__builtin_convertvector(c * 255.0f, Ints) & 0xFF, Words); };
    const Words result = (p & 0xFF000000u) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
    std::memcpy(out, &result, sizeof(result));
}

// A row: four pixels at a time, the last few through a padded group of four.
void TurnRow(const DWORD* in, DWORD* out, int n, float hueTurn, float satShift, float valueShift)
{
    int x = 0;
    for (; x + 4 <= n; x += 4) TurnFour(in + x, out + x, hueTurn, satShift, valueShift);
    if (x == n) return;
    DWORD tailIn[4] = {}, tailOut[4];
    std::memcpy(tailIn, in + x, static_cast<std::size_t>(n - x) * sizeof(DWORD));
    TurnFour(tailIn, tailOut, hueTurn, satShift, valueShift);
    std::memcpy(out + x, tailOut, static_cast<std::size_t>(n - x) * sizeof(DWORD));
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
    if (std::fabs(hueTurn) <= 360.0f && std::fabs(satShift) <= 1.0f && std::fabs(valueShift) <= 1.0f) {
        for (int y = 0; y < sourceSize.cy; ++y) {
            const DWORD* in = source + static_cast<std::size_t>(y) * sourceSize.cx;
            DWORD* out = destination + static_cast<std::size_t>(y) * destinationSize.cx;
            TurnRow(in, out, sourceSize.cx, hueTurn, satShift, valueShift);
        }
        return;
    }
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
