#include "imagefx/GrayEffect.h"

#include "imagefx/ImageEffectRegistrar.h"
#include "imagefx/PixelMath.h"

#include <array>
#include <cmath>
#include <vector>

namespace {
const CImageEffectRegistrar<CGrayEffect> g_registrar(&CreateGrayParams);

// For a share c whose products stay far inside the int range every step below is an exact float
// operation and a plain truncation, written without tables or branches so that the compiler
// turns the row into vector code.
void GrayRow(const DWORD* in, DWORD* out, int w, float c, float k)
{
    for (int x = 0; x < w; ++x) {
        const DWORD p = in[x];
        const int r = ChannelR(p), g = ChannelG(p), b = ChannelB(p);
        const float grey = static_cast<float>(static_cast<int>(static_cast<float>(r + g + b) * c * 0.33333334f) & 0xFF);
        const auto kept = [&](int v) { return static_cast<DWORD>(static_cast<int>(static_cast<float>(v) * k + grey) & 0xFF); };
        out[x] = (p & 0xFF000000u) | (kept(r) << 16) | (kept(g) << 8) | kept(b);
    }
}

// Any other share (a stored degree far out of range): the same float steps, each result tabled
// once per call and truncated with the clamp.
void GrayRowsClamped(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize,
                     float c, float k)
{
    std::array<BYTE, 766> grey{};
    for (int s = 0; s < 766; ++s) grey[s] = static_cast<BYTE>(TruncClamped(static_cast<float>(s) * c * 0.33333334f) & 0xFF);
    // Row g holds each channel value kept at k plus the grey share g.
    std::vector<BYTE> mix(256 * 256);
    for (int g = 0; g < 256; ++g)
        for (int x = 0; x < 256; ++x)
            mix[g * 256 + x] = static_cast<BYTE>(TruncClamped(static_cast<float>(x) * k + static_cast<float>(g)) & 0xFF);
    const int w = sourceSize.cx, h = sourceSize.cy;
    for (int y = 0; y < h; ++y) {
        const DWORD* in = source + static_cast<std::size_t>(y) * w;
        DWORD* out = destination + static_cast<std::size_t>(y) * destinationSize.cx;
        for (int x = 0; x < w; ++x) {
            const DWORD p = in[x];
            const int r = ChannelR(p), gr = ChannelG(p), b = ChannelB(p);
            const BYTE* row = &mix[grey[r + gr + b] * 256];
            out[x] = (p & 0xFF000000u) | (static_cast<DWORD>(row[r]) << 16) | (static_cast<DWORD>(row[gr]) << 8) | row[b];
        }
    }
}
} // namespace

void CGrayEffect::Process(const DWORD* source, const SIZE& sourceSize, DWORD* destination, const SIZE& destinationSize)
{
    const float c = GetDegree() * 0.01f;
    const float k = 1.0f - c;
    // |765 c| and |255 k + 255| stay below 2^30 with room to spare.
    if (!(std::fabs(c) <= 1.0e5f)) {
        GrayRowsClamped(source, sourceSize, destination, destinationSize, c, k);
        return;
    }
    for (int y = 0; y < sourceSize.cy; ++y)
        GrayRow(source + static_cast<std::size_t>(y) * sourceSize.cx, destination + static_cast<std::size_t>(y) * destinationSize.cx,
                sourceSize.cx, c, k);
}
