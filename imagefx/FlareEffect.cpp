#include "imagefx/FlareEffect.h"

#include "imagefx/ImageEffectRegistrar.h"
#include "imagefx/PixelMath.h"
#include "imagefx/VectorLoops.h"
#include "platform/Archive.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
const CImageEffectRegistrar<CFlareEffect> g_registrar(&CFlareEffect::CreateDefaultParams);

// sin(x) for x in [0, pi/2] as its series to x^11 (error below 6e-8, under a float's rounding
// there): unlike std::sin it is plain arithmetic, so a row of pixels becomes vector code. The
// glow's channels may move by one level where a sum lands on a whole number.
inline float SinQuarterTurn(float x)
{
    const float x2 = x * x;
    return x * (1.0f + x2 * (-1.0f / 6.0f + x2 * (1.0f / 120.0f + x2 * (-1.0f / 5040.0f +
                                                                        x2 * (1.0f / 362880.0f + x2 * (-1.0f / 39916800.0f))))));
}
} // namespace

std::unique_ptr<CEffectParams> CFlareEffect::CreateDefaultParams()
{
    auto params = std::make_unique<CScalarEffectParams>(MakeImageScalarParams(kTypeId));
    params->SetValue(100.0f);
    return params;
}

void CFlareEffect::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) ar << colour;
    else ar >> colour;
    m_params.Serialize(ar);
}

namespace {
// The glow's strength at a pixel dx across from the centre on a row dy^2 away: 0 outside the
// circle, where the pixel keeps its colour (0 times a colour channel added to a channel is it).
inline float Strength(float dx, float dy2, float r0)
{
    const float l = std::sqrt(dy2 + dx * dx);
    const float r = l / r0;
    // Past the circle r exceeds 1 and the series no longer holds: both sides are worked out so
    // the loop has no branch.
    const float k = (1.0f - SinQuarterTurn(r * 1.5707963f)) * (r + 1.0f);
    // The choice is made on the bits: a float choice would stop the compiler vectorising the loop.
    const std::uint32_t inside = l < r0 ? 0xFFFFFFFFu : 0u;
    return std::bit_cast<float>(std::bit_cast<std::uint32_t>(k) & inside);
}

// One row's columns from..to lit by their strengths; transparent pixels keep theirs.
inline void LightRow(const DWORD* in, DWORD* out, const float* strength, int from, int to, float cr, float cg, float cb)
{
    for (int x = from; x < to; ++x) {
        const DWORD p = in[x];
        const float k = strength[x];
        const auto lit = [k](float c, int s) { return static_cast<DWORD>(static_cast<int>(std::min(255.0f, k * c + static_cast<float>(s)))); };
        const DWORD glow = (p & 0xFF000000u) | (lit(cr, ChannelR(p)) << 16) | (lit(cg, ChannelG(p)) << 8) | lit(cb, ChannelB(p));
        out[x] = (p >> 24) == 0 ? p : glow;
    }
}

// The glow over the rows: plain loops that the compiler turns into vector code, built once for
// any processor and once for AVX2 (the same operations, so the same bytes). The glow is round
// about the centre (w/2, h/2): column x and w - x, and row y and h - y, lie equally far from it
// (their offsets are exact negatives), so each strength is worked out once for up to four pixels.
inline void GlowRows(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize,
                     float r0, DWORD colour)
{
    const int w = sourceSize.cx, h = sourceSize.cy;
    const float cx = static_cast<float>(w) * 0.5f, cy = static_cast<float>(h) * 0.5f;
    const float cr = static_cast<float>(ChannelR(colour)), cg = static_cast<float>(ChannelG(colour)),
                cb = static_cast<float>(ChannelB(colour));
    std::vector<float> strength(static_cast<std::size_t>(std::max(w, 0)));
    for (int y = 0; y <= h / 2 && y < h; ++y) {
        const int twin = h - y;
        const DWORD* rows[2] = {source + static_cast<std::size_t>(y) * w, nullptr};
        DWORD* outs[2] = {destination + static_cast<std::size_t>(y) * destinationSize.cx, nullptr};
        if (twin < h && twin != y) {
            rows[1] = source + static_cast<std::size_t>(twin) * w;
            outs[1] = destination + static_cast<std::size_t>(twin) * destinationSize.cx;
        }
        const float dy = static_cast<float>(y) - cy;
        // Only the columns inside the glow's circle on this row need the per-pixel work.
        if (!(r0 > std::fabs(dy))) {
            for (int i = 0; i < 2 && rows[i]; ++i) std::memcpy(outs[i], rows[i], static_cast<std::size_t>(w) * sizeof(DWORD));
            continue;
        }
        // A glow wider than the row (a stored degree may be huge or infinite) covers all of it.
        const float half = std::sqrt(r0 * r0 - dy * dy);
        const bool wholeRow = !(half < static_cast<float>(w));
        const int from = wholeRow ? 0 : std::max(0, static_cast<int>(std::floor(cx - half)) - 1);
        const int to = wholeRow ? w : std::min(w, static_cast<int>(std::ceil(cx + half)) + 2);
        const float dy2 = dy * dy;
        // The right half is worked out; a column on the left whose mirror w - x is in range copies it.
        const int right = std::max(from, w / 2);
        const int mirrored = std::min(right, std::max(from, w - to + 1));
        float* k = strength.data();
        for (int x = right; x < to; ++x) k[x] = Strength(static_cast<float>(x) - cx, dy2, r0);
        for (int x = from; x < mirrored; ++x) k[x] = Strength(static_cast<float>(x) - cx, dy2, r0);
        for (int x = mirrored; x < right; ++x) k[x] = k[w - x];
        for (int i = 0; i < 2 && rows[i]; ++i) {
            std::memcpy(outs[i], rows[i], static_cast<std::size_t>(from) * sizeof(DWORD));
            LightRow(rows[i], outs[i], k, from, to, cr, cg, cb);
            std::memcpy(outs[i] + to, rows[i] + to, static_cast<std::size_t>(w - to) * sizeof(DWORD));
        }
    }
}

void GlowRowsPortable(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize,
                      float r0, DWORD colour)
{
    GlowRows(source, sourceSize, destination, destinationSize, r0, colour);
}

VEXALOOM_AVX2_LOOP void GlowRowsAvx2(const DWORD* source, const SIZE& sourceSize, DWORD* destination,
                                     const SIZE& destinationSize, float r0, DWORD colour)
{
    GlowRows(source, sourceSize, destination, destinationSize, r0, colour);
}
} // namespace

void CFlareEffect::Process(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize)
{
    const float cx = static_cast<float>(sourceSize.cx) * 0.5f, cy = static_cast<float>(sourceSize.cy) * 0.5f;
    const float r0 = std::sqrt(cx * cx + cy * cy) * GetDegree() * 0.02f;
    if (UseAvx2Loops()) GlowRowsAvx2(source, sourceSize, destination, destinationSize, r0, colour);
    else GlowRowsPortable(source, sourceSize, destination, destinationSize, r0, colour);
}
