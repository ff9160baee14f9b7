#include "imagefx/FlareEffect.h"

#include "imagefx/ImageEffectRegistrar.h"
#include "imagefx/PixelMath.h"
#include "imagefx/VectorLoops.h"
#include "platform/Archive.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
// The glow over the rows: a plain loop per row that the compiler turns into vector code, built
// once for any processor and once for AVX2 (the same operations, so the same bytes).
inline void GlowRows(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize,
                     float r0, DWORD colour)
{
    const int w = sourceSize.cx, h = sourceSize.cy;
    const float cx = static_cast<float>(w) * 0.5f, cy = static_cast<float>(h) * 0.5f;
    const float cr = static_cast<float>(ChannelR(colour)), cg = static_cast<float>(ChannelG(colour)),
                cb = static_cast<float>(ChannelB(colour));
    for (int y = 0; y < h; ++y) {
        const DWORD* in = source + static_cast<std::size_t>(y) * w;
        DWORD* out = destination + static_cast<std::size_t>(y) * destinationSize.cx;
        std::memcpy(out, in, static_cast<std::size_t>(w) * sizeof(DWORD));
        const float dy = static_cast<float>(y) - cy;
        // Only the columns inside the glow's circle on this row need the per-pixel work.
        if (!(r0 > std::fabs(dy))) continue;
        // A glow wider than the row (a stored degree may be huge or infinite) covers all of it.
        const float half = std::sqrt(r0 * r0 - dy * dy);
        const bool wholeRow = !(half < static_cast<float>(w));
        const int from = wholeRow ? 0 : std::max(0, static_cast<int>(std::floor(cx - half)) - 1);
        const int to = wholeRow ? w : std::min(w, static_cast<int>(std::ceil(cx + half)) + 2);
        const float dy2 = dy * dy;
        for (int x = from; x < to; ++x) {
            const DWORD p = in[x];
            const float dx = static_cast<float>(x) - cx;
            const float l = std::sqrt(dy2 + dx * dx);
            const float r = l / r0;
            const float k = (1.0f - SinQuarterTurn(r * 1.5707963f)) * (r + 1.0f);
            // Past the circle r exceeds 1 and the series no longer holds: those pixels, and the
            // transparent ones, keep the copy; both sides are worked out so the loop has no branch.
            const auto lit = [k](float c, int s) { return static_cast<DWORD>(static_cast<int>(std::min(255.0f, k * c + static_cast<float>(s)))); };
            const DWORD glow = (p & 0xFF000000u) | (lit(cr, ChannelR(p)) << 16) | (lit(cg, ChannelG(p)) << 8) | lit(cb, ChannelB(p));
            out[x] = (l >= r0) | ((p >> 24) == 0) ? p : glow;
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
