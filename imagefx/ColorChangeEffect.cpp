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

// Each lane of `index` picks a lane of `table`, counted modulo the lanes: one vpermd. GCC makes it
// from its variable shuffle of vector types; clang has no such shuffle, and a loop over the lanes
// comes out as one load per lane, so it is given the instruction's builtin, which wants the
// instruction set on the function that calls it. The vectors go by reference, as a function of
// another instruction set cannot pass them in registers; it is inlined into the loop all the same.
#if defined(__clang__)
template <typename Words, int N>
inline void PickLanes(const Words& table, const Words& index, Words& picked);

template <>
VEXALOOM_AVX2_LOOP inline void PickLanes<LaneTypes<8>::Words, 8>(const LaneTypes<8>::Words& table,
                                                                const LaneTypes<8>::Words& index,
                                                                LaneTypes<8>::Words& picked)
{
    typedef LaneTypes<8>::Ints Ints;
    picked = (LaneTypes<8>::Words)__builtin_ia32_permvarsi256((Ints)table, (Ints)index);
}

template <>
VEXALOOM_AVX512_LOOP inline void PickLanes<LaneTypes<16>::Words, 16>(const LaneTypes<16>::Words& table,
                                                                    const LaneTypes<16>::Words& index,
                                                                    LaneTypes<16>::Words& picked)
{
    typedef LaneTypes<16>::Ints Ints;
    picked = (LaneTypes<16>::Words)__builtin_ia32_permvarsi512((Ints)table, (Ints)index);
}
#else
template <typename Words, int N>
inline void PickLanes(const Words& table, const Words& index, Words& picked)
{
    picked = __builtin_shuffle(table, index);
}
#endif

// N pixels' hue turn for a turn in [-360, 360] and shifts in [-1, 1], in the compiler's vector
// types: the float steps of RgbToHsv, the wrap and HsvToRgb, each branch written as a choice
// between values computed for every lane. Each step is the same IEEE operation in the same order
// as the general path, so the bytes are the same; steps that cannot change a value are left out:
// with no saturation or value shift (Shifted false) the wraps never fire, and a grey pixel's hue
// already comes out as 0. The three candidate hue quotients share one division: the numerator is
// chosen first.
template <int N, bool Shifted>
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
    // A grey pixel (delta 0) is red-topped with a numerator of 0: its hue is 0 without a choice.
    const Floats safeDelta = delta != 0.0f ? delta : one;
    const Ints redTop = red == mx, greenTop = green == mx;
    const Floats q = (redTop ? green - blue : (greenTop ? blue - red : red - green)) / safeDelta;
    // A red-topped hue adds nothing to the quotient (q + 0 is q: q is never -0).
    Floats h = ((redTop ? zero : (greenTop ? zero + 2.0f : zero + 4.0f)) + q) * 60.0f;
    h = h < 0.0f ? h + 360.0f : h;
    h += hueTurn;
    // h now lies in [-360, 720): fmod by 360 is one addition or one exact subtraction (360
    // itself, and a negative hue that rounds up to 360 on the addition, become 0).
    h = h < 0.0f ? h + 360.0f : h;
    h = h >= 360.0f ? h - 360.0f : h;
    Floats v = mx;
    if constexpr (Shifted) {
        s += satShift;
        s = s < 0.0f ? s + 1.0f : (s > 1.0f ? s - 1.0f : s);
        v += valueShift;
        v = v < 0.0f ? v + 1.0f : (v > 1.0f ? v - 1.0f : v);
    }

    const Floats hh = h / 60.0f;
    const Ints sector = __builtin_convertvector(hh, Ints);
    const Floats f = hh - __builtin_convertvector(sector, Floats);
    // The sector puts value, p and the middle channel in place: q = v(1 - sf) in odd sectors,
    // t = v(1 - s(1 - f)) in even ones.
    const Floats pp = v * (1.0f - s);
    const Floats mid = v * (1.0f - s * ((sector & 1) != 0 ? f : 1.0f - f));
    // s and v lie in [0, 1] (the wraps bring them back), so the three are bytes already.
    const Words vb = (Words)__builtin_convertvector(v * 255.0f, Ints);
    const Words mb = (Words)__builtin_convertvector(mid * 255.0f, Ints);
    const Words pb = (Words)__builtin_convertvector(pp * 255.0f, Ints);
    // Where each goes, by sector: 0 (v, t, p), 1 (q, v, p), 2 (p, v, t), 3 (p, q, v), 4 (t, p, v),
    // 5 (v, p, q). A grey pixel's three are equal, so it takes sector 0's places; sector 6 (a hue
    // that rounds up to 360 / 60) leaves a coloured pixel black, as the general path: its three go
    // to the alpha byte, which is masked off.
    const Words place = (Words)(s == 0.0f ? Ints{} : sector);
    Words rgb;
    if constexpr (N >= 8) {
        // vpermd picks each lane's three shifts, vpsllvd shifts each lane its own way.
        Words vAt, mAt, pAt;
        PickLanes<Words, N>(Words{16, 8, 8, 0, 0, 16, 24, 24}, place, vAt);
        PickLanes<Words, N>(Words{8, 16, 0, 8, 16, 0, 24, 24}, place, mAt);
        PickLanes<Words, N>(Words{0, 0, 16, 16, 8, 8, 24, 24}, place, pAt);
        rgb = ((vb << vAt) | (mb << mAt) | (pb << pAt)) & 0xFFFFFFu;
    } else {
        // The older vector sets have neither: each channel is chosen.
        const Ints s0 = place == 0, s1 = place == 1, s2 = place == 2, s3 = place == 3, s4 = place == 4, s5 = place == 5;
        const Words none = Words{};
        const Words r = (s0 | s5) ? vb : ((s1 | s4) ? mb : ((s2 | s3) ? pb : none));
        const Words g = (s1 | s2) ? vb : ((s0 | s3) ? mb : ((s4 | s5) ? pb : none));
        const Words b = (s3 | s4) ? vb : ((s2 | s5) ? mb : ((s0 | s1) ? pb : none));
        rgb = (r << 16) | (g << 8) | b;
    }
    const Words result = (p & 0xFF000000u) | rgb;
    std::memcpy(out, &result, sizeof(result));
}

// The rows, N pixels at a time, each row's last few through a padded group.
template <int N, bool Shifted>
inline void TurnRows(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize,
                     float hueTurn, float satShift, float valueShift)
{
    const int n = sourceSize.cx;
    for (int y = 0; y < sourceSize.cy; ++y) {
        const DWORD* in = source + static_cast<std::size_t>(y) * sourceSize.cx;
        DWORD* out = destination + static_cast<std::size_t>(y) * destinationSize.cx;
        int x = 0;
        for (; x + N <= n; x += N) TurnGroup<N, Shifted>(in + x, out + x, hueTurn, satShift, valueShift);
        if (x == n) continue;
        DWORD tailIn[N] = {}, tailOut[N];
        std::memcpy(tailIn, in + x, static_cast<std::size_t>(n - x) * sizeof(DWORD));
        TurnGroup<N, Shifted>(tailIn, tailOut, hueTurn, satShift, valueShift);
        std::memcpy(out + x, tailOut, static_cast<std::size_t>(n - x) * sizeof(DWORD));
    }
}

template <int N>
inline void TurnRowsOf(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize,
                       float hueTurn, float satShift, float valueShift)
{
    if (satShift == 0.0f && valueShift == 0.0f)
        TurnRows<N, false>(source, sourceSize, destination, destinationSize, hueTurn, satShift, valueShift);
    else
        TurnRows<N, true>(source, sourceSize, destination, destinationSize, hueTurn, satShift, valueShift);
}

void TurnRowsPortable(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize,
                      float hueTurn, float satShift, float valueShift)
{
    TurnRowsOf<4>(source, sourceSize, destination, destinationSize, hueTurn, satShift, valueShift);
}

VEXALOOM_AVX2_LOOP void TurnRowsAvx2(const DWORD* source, const SIZE& sourceSize, DWORD* destination,
                                     const SIZE& destinationSize, float hueTurn, float satShift, float valueShift)
{
    TurnRowsOf<8>(source, sourceSize, destination, destinationSize, hueTurn, satShift, valueShift);
}

VEXALOOM_AVX512_LOOP void TurnRowsAvx512(const DWORD* source, const SIZE& sourceSize, DWORD* destination,
                                       const SIZE& destinationSize, float hueTurn, float satShift, float valueShift)
{
    TurnRowsOf<16>(source, sourceSize, destination, destinationSize, hueTurn, satShift, valueShift);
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
        if (UseAvx512Loops()) TurnRowsAvx512(source, sourceSize, destination, destinationSize, hueTurn, satShift, valueShift);
        else if (UseAvx2Loops()) TurnRowsAvx2(source, sourceSize, destination, destinationSize, hueTurn, satShift, valueShift);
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
