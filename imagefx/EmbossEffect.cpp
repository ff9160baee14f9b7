/*
 * Turns the picture's brightness into a coloured relief and blends it over the picture. Prepare
 * does the costly part once, keeping the finished colours in m_lightMap; Process then only mixes
 * them in by the current Degree and leaves alpha alone. Prepare must run before Process for the
 * same source size, and again after a change to colour or style, because Process reads neither.
 */
#include "imagefx/EmbossEffect.h"

#include "geometry/MaskImage.h"
#include "imagefx/ImageEffectRegistrar.h"
#include "imagefx/PixelMath.h"
#include "paint/DecorationKernels.h"
#include "platform/Archive.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {
const CImageEffectRegistrar<CEmbossEffect> g_registrar(&CEmbossEffect::CreateDefaultParams);

// The dialog offers heights 1..10 and softness 0..10; a stored style may hold anything, and the
// relief's work grows with both, so they are held to a range no picture needs more than.
constexpr int kMostDepth = 1000;
constexpr int kMostSoftness = 100;
} // namespace

CEmbossEffect::CEmbossEffect() : CScalarPixelEffect(kTypeId, kTemplateId)
{
    // The effect's own starting relief, not the decoration style's defaults.
    style.kind = CSurfaceStyle::kEmboss;
    style.height = 5;
    style.direction = 45;
    style.softness = 0;
    style.colour = 0xFFFFFFFF;
    style.bright = 0;
}

std::unique_ptr<CEffectParams> CEmbossEffect::CreateDefaultParams()
{
    return std::make_unique<CScalarEffectParams>(MakeImageScalarParams(kTypeId));
}

void CEmbossEffect::Serialize(CArchive& ar)
{
    // Nothing in the stream marks the fields, so loading has to follow the storing order exactly.
    if (ar.IsStoring()) ar << colour;
    else ar >> colour;
    style.Serialize(ar);
    m_params.Serialize(ar);
}

DWORD CEmbossEffect::LightPixel(DWORD colour, DWORD light, int relief)
{
    if (relief == 127 || relief == 255) return colour;
    // The distance from 127 is scaled by 4/3, so k peaks at 169 and a channel moves by less than
    // the light's own value. Relief 190 gives k = 84; a light channel of 255 then adds 255 * 84 /
    // 256 = 83, taking 128 to 211.
    const int k = relief > 127 ? 4 * (relief - 127) / 3 : 4 * (127 - relief) / 3;
    const auto channel = [&](int c, int l) {
        const int change = l * k / 256;
        return relief > 127 ? std::min(255, c + change) : std::max(0, c - change);
    };
    return PackArgb(ChannelA(colour), channel(ChannelR(colour), ChannelR(light)),
                    channel(ChannelG(colour), ChannelG(light)), channel(ChannelB(colour), ChannelB(light)));
}

BOOL CEmbossEffect::Prepare(const DWORD* source, const SIZE& size, int)
{
    const int w = size.cx, h = size.cy;
    // Dropped first, so an empty source leaves no map from an earlier picture behind.
    m_lightMap.reset();
    if (w <= 0 || h <= 0) return TRUE;
    CMaskImage grey(w, h);
    const std::size_t count = static_cast<std::size_t>(w) * h;
    for (std::size_t i = 0; i < count; ++i) {
        const DWORD p = source[i];
        // Plain mean of the three channels with alpha ignored: 200, 100, 30 gives 110. Transparent
        // pixels therefore shape the relief through their hidden colour too.
        grey.bits[i] = static_cast<BYTE>((ChannelR(p) + ChannelG(p) + ChannelB(p)) / 3);
    }
    ReliefSettings relief;
    relief.enable = style.kind;
    // Negative heights are let through down to -kMostDepth, while softness stops at 0.
    relief.depth = std::clamp(style.height, -kMostDepth, kMostDepth);
    relief.angle = style.direction;
    relief.blur = std::clamp(style.softness, 0, kMostSoftness);
    relief.absolute = style.bright;
    const RECT area{0, 0, w, h};
    std::unique_ptr<CMaskImage> map = BuildReliefMap(relief, nullptr, grey, area, area);

    m_lightMap = std::make_unique<CArgbImage>();
    m_lightMap->Create(area);
    // Without a relief the map becomes flat colour, so Process still blends, towards that one
    // colour.
    if (!map) {
        m_lightMap->Fill(colour);
        return TRUE;
    }
    // Every relief value gives one colour: table them.
    std::array<DWORD, 256> lit{};
    for (int t = 0; t < 256; ++t) lit[t] = LightPixel(colour, style.colour, t);
    for (std::size_t i = 0; i < count; ++i) m_lightMap->pixels[i] = lit[map->bits[i]];
    return TRUE;
}

void CEmbossEffect::Process(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize)
{
    const int w = sourceSize.cx, h = sourceSize.cy;
    // A missing map or one of another size would be read out of step with the source, so the rows
    // are then copied unchanged.
    const bool mapFits = m_lightMap && m_lightMap->Width() == w && m_lightMap->Height() == h;
    const float d = GetDegree() * 0.01f;
    const float e = 1.0f - d;
    for (int y = 0; y < h; ++y) {
        const DWORD* in = source + static_cast<std::size_t>(y) * w;
        DWORD* out = destination + static_cast<std::size_t>(y) * destinationSize.cx;
        if (!mapFits) {
            std::memcpy(out, in, static_cast<std::size_t>(w) * sizeof(DWORD));
            continue;
        }
        const DWORD* map = m_lightMap->pixels + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            const DWORD p = in[x], m = map[x];
            // At Degree 25 a source channel of 200 over a map channel of 100 gives 0.75 * 200 +
            // 0.25 * 100 = 175.
            const auto mix = [&](int s, int l) { return TruncClamped(e * static_cast<float>(s) + d * static_cast<float>(l)); };
            out[x] = PackArgb(ChannelA(p), mix(ChannelR(p), ChannelR(m)), mix(ChannelG(p), ChannelG(m)),
                              mix(ChannelB(p), ChannelB(m)));
        }
    }
}

std::vector<CSliderField> CEmbossEffect::GetSliderFields()
{
    return {CSliderField::Float(786, 0, 100, Degree()), CSliderField::Int(265, 0, 10, style.softness),
            CSliderField::Int(263, 1, 10, style.height), CSliderField::Int(214, 0, 360, style.direction)};
}
