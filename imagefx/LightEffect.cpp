/*
 * Adds a band of light to a copy of the source picture. Process places the band along the sweep
 * axis, computes the light for its visible part with ProfilePixel, and adds that to each row
 * through AddLight. BuildProfile returns the whole band from the same ProfilePixel, so the two
 * agree for equal settings. The key-framed values live in m_params, while frequency and style are
 * members streamed after them.
 */
#include "imagefx/LightEffect.h"

#include "imagefx/ImageEffectRegistrar.h"
#include "imagefx/PixelMath.h"
#include "platform/Archive.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
const CImageEffectRegistrar<CLightEffect> g_registrar(&CLightEffect::CreateDefaultParams);

// Saturates each channel, so 200 + 100 gives 255 instead of spilling into the next one. Alpha
// stays the picture's own.
DWORD AddLight(DWORD p, DWORD light)
{
    return PackArgb(ChannelA(p), std::min(255, ChannelR(p) + ChannelR(light)),
                    std::min(255, ChannelG(p) + ChannelG(light)), std::min(255, ChannelB(p) + ChannelB(light)));
}
} // namespace

void CLightEffect::Serialize(CArchive& ar)
{
    m_params.Serialize(ar);
    if (ar.IsStoring()) {
        ar << frequency << style;
        return;
    }
    // Both values are read before either is stored, so a read that throws leaves them as they
    // were. Their range is not checked here: Process adds no light for an unknown style or a
    // frequency below 1.
    int32_t f = 0, s = 0;
    ar >> f >> s;
    frequency = f;
    style = s;
}

DWORD CLightEffect::ProfilePixel(int64_t j, int64_t s, DWORD colour, int focus)
{
    // The segment's pixels pair off at distance i from its middle; the pattern repeats.
    const int64_t q = j % s;
    const int64_t half = s / 2;
    // For s = 5 the distances are 2 1 0 1 2, for s = 6 they are 2 1 0 0 1 2: an even segment has
    // two middle pixels.
    const int64_t i = s % 2 ? std::abs(q - half) : (q >= half ? q - half : half - 1 - q);
    const int64_t count = s % 2 ? half + 1 : half;
    // A segment of one or two pixels has no slope to draw: its profile is dark.
    if (count <= 1) return 0;
    const float r = static_cast<float>(i) / static_cast<float>(count - 1);
    const float c = static_cast<float>(focus);
    // The factor is 1 in the middle (r = 0) and falls to about 0 at the ends (r = 1). A larger
    // focus slows the fall: at r = 0.5 it is about 0.10 for focus 50 and 0.29 for 255.
    const float f = c * (1.0f - std::sin(r * 1.5707963f)) / (c + (255.0f - c) * r);
    const auto channel = [f](int v) { return TruncClamped(static_cast<float>(v) * f) & 0xFF; };
    return PackArgb(0, channel(ChannelR(colour)), channel(ChannelG(colour)), channel(ChannelB(colour)));
}

std::vector<DWORD> CLightEffect::BuildProfile() const
{
    const int64_t n = TruncClamped(m_params.width);
    if (n < 1 || frequency < 1) return {};
    std::vector<DWORD> profile(static_cast<std::size_t>(n), 0);
    // Integer division: 10 pixels at frequency 3 give segments of 3, and the tenth pixel starts a
    // fourth one.
    const int64_t s = n / frequency;
    if (s == 0) return profile;
    const int focus = TruncClamped(m_params.focus * 5.0f);
    for (int64_t j = 0; j < n; ++j) profile[static_cast<std::size_t>(j)] = ProfilePixel(j, s, m_params.colour, focus);
    return profile;
}

void CLightEffect::Process(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize)
{
    const int w = sourceSize.cx, h = sourceSize.cy;
    for (int y = 0; y < h; ++y)
        std::memcpy(destination + static_cast<std::size_t>(y) * destinationSize.cx, source + static_cast<std::size_t>(y) * w,
                    static_cast<std::size_t>(w) * sizeof(DWORD));
    if (w <= 0 || h <= 0 || style < leftToRight || style > bottomLeftToTopRight) return;

    // Along the sweep axis: the band [start, end) and the profile pixel of each lit place.
    const int64_t n = TruncClamped(m_params.width);
    if (n < 1 || frequency < 1) return;
    const int64_t s = n / frequency;
    if (s == 0) return;  // more repeats than pixels: no light
    // A diagonal sweep has one place for each value of x + shift, from 0 to w + h - 2.
    const int64_t length = style == leftToRight ? w : style == topToBottom ? h : static_cast<int64_t>(w) + h - 1;
    const int64_t centre = TruncClamped(static_cast<double>(length) * m_params.position * static_cast<double>(0.01f));
    int64_t start = centre - n / 2;
    int64_t end = start + n;
    // Taken before start is clamped, so a band cut off at the near edge keeps its shape: n = 120
    // centred on 0 starts at -60, and place 0 shows profile pixel 60.
    const int64_t offset = start < 0 ? -start : 0;
    start = std::max<int64_t>(start, 0);
    end = std::min(end, length);
    if (start >= end) return;
    const int focus = TruncClamped(m_params.focus * 5.0f);
    std::vector<DWORD> lit(static_cast<std::size_t>(end - start));
    for (int64_t p = start; p < end; ++p)
        lit[static_cast<std::size_t>(p - start)] = ProfilePixel(offset + (p - start), s, m_params.colour, focus);

    for (int y = 0; y < h; ++y) {
        DWORD* out = destination + static_cast<std::size_t>(y) * destinationSize.cx;
        if (style == topToBottom) {
            if (y < start || y >= end) continue;
            const DWORD light = lit[static_cast<std::size_t>(y - start)];
            for (int x = 0; x < w; ++x) out[x] = AddLight(out[x], light);
            continue;
        }
        // Place k of column x on this row is x + shift.
        const int64_t shift = style == leftToRight ? 0 : style == topLeftToBottomRight ? y : h - 1 - y;
        // Solves start <= x + shift < end for x and clips it to the row; a row the band misses
        // gets an empty range.
        const int64_t from = std::max<int64_t>(0, start - shift), to = std::min<int64_t>(w, end - shift);
        for (int64_t x = from; x < to; ++x) out[x] = AddLight(out[x], lit[static_cast<std::size_t>(x + shift - start)]);
    }
}

void CLightEffect::Step()
{
    float& p = m_params.position;
    p += 1.0f;
    if (p > 100.0f) p = 0.0f;
}

std::vector<CSliderField> CLightEffect::GetSliderFields()
{
    // The list entries stand in the order of the Style values 0 to 3.
    return {CSliderField::Float(591, 1, 1000, m_params.width), CSliderField::Float(589, 1, 100, m_params.focus),
            CSliderField::Int(593, 1, 256, frequency), CSliderField::Float(595, 0, 100, m_params.position),
            CSliderField::List(648, {"Left to right", "Top to bottom", "Left top to right bottom", "Left bottom to right top"},
                               style)};
}
