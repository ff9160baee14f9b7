#include "imagefx/GrayEffect.h"

#include "imagefx/ImageEffectRegistrar.h"
#include "imagefx/PixelMath.h"

#include <array>
#include <vector>

namespace {
const CImageEffectRegistrar<CGrayEffect> g_registrar(&CreateGrayParams);
}

void CGrayEffect::Process(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize)
{
    const float c = GetDegree() * 0.01f;
    const float k = 1.0f - c;
    // The grey share of each channel sum, and each channel kept at k plus that share: both
    // depend on a few hundred inputs only, so they are tabled once per call with the exact
    // float steps of the per-pixel rule.
    std::array<BYTE, 766> grey{};
    for (int s = 0; s < 766; ++s) grey[s] = static_cast<BYTE>(TruncClamped(static_cast<float>(s) * c * 0.33333334f) & 0xFF);
    std::vector<BYTE> mix(256 * 256);
    for (int x = 0; x < 256; ++x) {
        const float kept = static_cast<float>(x) * k;
        for (int g = 0; g < 256; ++g) mix[x * 256 + g] = static_cast<BYTE>(TruncClamped(kept + static_cast<float>(g)) & 0xFF);
    }
    const int w = sourceSize.cx, h = sourceSize.cy;
    for (int y = 0; y < h; ++y) {
        const DWORD* in = source + static_cast<std::size_t>(y) * w;
        DWORD* out = destination + static_cast<std::size_t>(y) * destinationSize.cx;
        for (int x = 0; x < w; ++x) {
            const DWORD p = in[x];
            const int r = ChannelR(p), gr = ChannelG(p), b = ChannelB(p);
            const BYTE* row = &mix[grey[r + gr + b]];
            out[x] = (p & 0xFF000000u) | (static_cast<DWORD>(row[r * 256]) << 16) |
                     (static_cast<DWORD>(row[gr * 256]) << 8) | row[b * 256];
        }
    }
}
