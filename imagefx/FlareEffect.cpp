#include "imagefx/FlareEffect.h"

#include "imagefx/ImageEffectRegistrar.h"
#include "imagefx/PixelMath.h"
#include "platform/Archive.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
const CImageEffectRegistrar<CFlareEffect> g_registrar(&CFlareEffect::CreateDefaultParams);
}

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

void CFlareEffect::Process(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize)
{
    const int w = sourceSize.cx, h = sourceSize.cy;
    const float cx = static_cast<float>(w) * 0.5f, cy = static_cast<float>(h) * 0.5f;
    const float r0 = std::sqrt(cx * cx + cy * cy) * GetDegree() * 0.02f;
    const float cr = static_cast<float>(ChannelR(colour)), cg = static_cast<float>(ChannelG(colour)),
                cb = static_cast<float>(ChannelB(colour));
    for (int y = 0; y < h; ++y) {
        const DWORD* in = source + static_cast<std::size_t>(y) * w;
        DWORD* out = destination + static_cast<std::size_t>(y) * destinationSize.cx;
        std::memcpy(out, in, static_cast<std::size_t>(w) * sizeof(DWORD));
        const float dy = static_cast<float>(y) - cy;
        // Only the columns inside the glow's circle on this row need the per-pixel work.
        if (!(r0 > std::fabs(dy))) continue;
        const float half = std::sqrt(r0 * r0 - dy * dy);
        const int from = std::max(0, static_cast<int>(std::floor(cx - half)) - 1);
        const int to = std::min(w, static_cast<int>(std::ceil(cx + half)) + 2);
        for (int x = from; x < to; ++x) {
            const DWORD p = in[x];
            const float dx = static_cast<float>(x) - cx;
            const float l = std::sqrt(dy * dy + dx * dx);
            if (l >= r0 || ChannelA(p) == 0) continue;
            const float r = l / r0;
            const float k = (1.0f - std::sin(r * 1.5707963f)) * (r + 1.0f);
            const auto lit = [k](float c, int s) { return TruncClamped(std::min(255.0f, k * c + static_cast<float>(s))); };
            out[x] = PackArgb(ChannelA(p), lit(cr, ChannelR(p)), lit(cg, ChannelG(p)), lit(cb, ChannelB(p)));
        }
    }
}
