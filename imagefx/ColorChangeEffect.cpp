#include "imagefx/ColorChangeEffect.h"

#include "geometry/OverlayDraw.h"
#include "geometry/RgbToHsv.h"
#include "imagefx/ImageEffectRegistrar.h"
#include "imagefx/PixelMath.h"
#include "imagefx/VectorLoops.h"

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

// N pixels' hue turn for a turn in [-360, 360] and shifts in [-1, 1], in the compiler's vector
// types: the float steps of RgbToHsv, the wrap and HsvToRgb, each branch written as a choice
// between values computed for every lane. The steps are the same IEEE operations in the same
// order as the general path, so the bytes are the same. The three candidate hue quotients share
// one division: the numerator is chosen first.
template <int N>
inline void TurnGroup(const DWORD* in, DWORD* out, float hueTurn, float satShift, float valueShift)
{
    typedef typename LaneTypes<N>::Floats Floats;
    typedef typename LaneTypes<N>::Ints Ints;
    typedef typename LaneTypes<N>::Words Words;
    Words p;
    std::memcpy(&p, in, sizeof(p));
    // The channels are bytes: converting them as signed ints is one instruction.
    const Floats red = __builtin_convertvector((Ints)((p >> 16) & 0xFFu), Floats) * 0.003921569f;
    const Floats green = __builtin_convertvector((Ints)((p >> 8) & 0xFFu), Floats) * 0.003921569f;
    const Floats blue = __builtin_convertvector((Ints)(p & 0xFFu), Floats) * 0.003921569f;
    const Floats zero = Floats{}, one = zero + 1.0f;
    const Floats gb = green > blue ? green : blue, gbMin = green < blue ? green : blue;
    const Floats mx = red > gb ? red : gb, mn = red < gbMin ? red : gbMin;
    const Floats delta = mx - mn;
    const Ints nonBlack = mx != 0.0f;
    Floats s = nonBlack ? delta / (nonBlack ? mx : one) : zero;
    const Floats safeDelta = delta != 0.0f ? delta : one;
    const Ints redTop = red == mx, greenTop = green == mx;
    const Floats q = (redTop ? green - blue : (greenTop ? blue - red : red - green)) / safeDelta;
    Floats h = (redTop ? q : (greenTop ? 2.0f + q : 4.0f + q)) * 60.0f;
    h = h < 0.0f ? h + 360.0f : h;
    h = s == 0.0f ? zero : h;
    h += hueTurn;
    // h now lies in [-360, 720): fmod by 360 is one exact subtraction or addition.
    h = h > 360.0f ? h - 360.0f : h;
    h = h <= -360.0f ? h + 360.0f : h;
    h = h < 0.0f ? h + 360.0f : h;
    h = h >= 360.0f ? zero : h;
    s += satShift;
    s = s < 0.0f ? s + 1.0f : (s > 1.0f ? s - 1.0f : s);
    Floats v = mx + valueShift;
    v = v < 0.0f ? v + 1.0f : (v > 1.0f ? v - 1.0f : v);

    const Floats hh = h / 60.0f;
    const Ints sector = __builtin_convertvector(hh, Ints);
    const Floats f = hh - __builtin_convertvector(sector, Floats);
    const Floats pp = v * (1.0f - s);
    const Floats qq = v * (1.0f - s * f);
    const Floats tt = v * (1.0f - s * (1.0f - f));
    // Sector 6 (a hue that rounds up to 360 / 60) leaves the channels at 0, as the general path.
    const Ints s0 = sector == 0, s1 = sector == 1, s2 = sector == 2, s3 = sector == 3, s4 = sector == 4, s5 = sector == 5;
    const Ints grey = s == 0.0f;
    const Floats r = grey ? v : ((s0 | s5) ? v : (s1 ? qq : ((s2 | s3) ? pp : (s4 ? tt : zero))));
    const Floats g = grey ? v : ((s1 | s2) ? v : (s0 ? tt : (s3 ? qq : ((s4 | s5) ? pp : zero))));
    const Floats b = grey ? v : ((s3 | s4) ? v : ((s0 | s1) ? pp : (s2 ? tt : (s5 ? qq : zero))));
    const Words rb = (Words)(__builtin_convertvector(r * 255.0f, Ints) & 0xFF);
    const Words gb8 = (Words)(__builtin_convertvector(g * 255.0f, Ints) & 0xFF);
    const Words bb = (Words)(__builtin_convertvector(b * 255.0f, Ints) & 0xFF);
    const Words result = (p & 0xFF000000u) | (rb << 16) | (gb8 << 8) | bb;
    std::memcpy(out, &result, sizeof(result));
}

// The rows, N pixels at a time, each row's last few through a padded group.
template <int N>
inline void TurnRows(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize,
                     float hueTurn, float satShift, float valueShift)
{
    const int n = sourceSize.cx;
    for (int y = 0; y < sourceSize.cy; ++y) {
        const DWORD* in = source + static_cast<std::size_t>(y) * sourceSize.cx;
        DWORD* out = destination + static_cast<std::size_t>(y) * destinationSize.cx;
        int x = 0;
        for (; x + N <= n; x += N) TurnGroup<N>(in + x, out + x, hueTurn, satShift, valueShift);
        if (x == n) continue;
        DWORD tailIn[N] = {}, tailOut[N];
        std::memcpy(tailIn, in + x, static_cast<std::size_t>(n - x) * sizeof(DWORD));
        TurnGroup<N>(tailIn, tailOut, hueTurn, satShift, valueShift);
        std::memcpy(out + x, tailOut, static_cast<std::size_t>(n - x) * sizeof(DWORD));
    }
}

void TurnRowsPortable(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize,
                      float hueTurn, float satShift, float valueShift)
{
    TurnRows<4>(source, sourceSize, destination, destinationSize, hueTurn, satShift, valueShift);
}

VEXALOOM_AVX2_LOOP void TurnRowsAvx2(const DWORD* source, const SIZE& sourceSize, DWORD* destination,
                                     const SIZE& destinationSize, float hueTurn, float satShift, float valueShift)
{
    TurnRows<8>(source, sourceSize, destination, destinationSize, hueTurn, satShift, valueShift);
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
        if (UseAvx2Loops()) TurnRowsAvx2(source, sourceSize, destination, destinationSize, hueTurn, satShift, valueShift);
        else TurnRowsPortable(source, sourceSize, destination, destinationSize, hueTurn, satShift, valueShift);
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
