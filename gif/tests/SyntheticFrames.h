#pragma once

// Deterministic pictures for the GIF export tests and the export benchmark: a photo-like
// landscape panned across the frame (smooth gradients, soft blobs and fine grain, so that it has
// far more colours than a palette holds), and a flat cartoon of a few colours with shapes moving
// over a plain background. Integer arithmetic only, so that every build makes the same pixels.

#include "platform/WinTypes.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace synth {

inline std::uint32_t Mix(std::uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

// Value noise 0..255 on a lattice of the given cell size, bilinearly blended.
inline int Noise(int x, int y, int cell, std::uint32_t seed)
{
    const int cx = x >= 0 ? x / cell : (x - cell + 1) / cell;
    const int cy = y >= 0 ? y / cell : (y - cell + 1) / cell;
    const int fx = x - cx * cell, fy = y - cy * cell;
    auto at = [&](int i, int j) {
        return static_cast<int>(Mix(static_cast<std::uint32_t>(i) * 0x9E3779B1u ^ static_cast<std::uint32_t>(j) * 0x85EBCA77u ^ seed) & 0xFF);
    };
    const int a = at(cx, cy), b = at(cx + 1, cy), c = at(cx, cy + 1), d = at(cx + 1, cy + 1);
    const int top = a * (cell - fx) + b * fx;
    const int bottom = c * (cell - fx) + d * fx;
    return (top * (cell - fy) + bottom * fy) / (cell * cell);
}

// The landscape at world position (x, y), opaque; grain is the span of the fine noise.
inline DWORD PhotoPixel(int x, int y, int grain = 16)
{
    const int sky = std::clamp(255 - y / 4, 0, 255);
    const int n1 = Noise(x, y, 97, 1), n2 = Noise(x, y, 23, 2), n3 = Noise(x, y, 7, 3);
    const int noise = static_cast<int>(Mix(static_cast<std::uint32_t>(x) * 31u + static_cast<std::uint32_t>(y) * 1009u) % static_cast<std::uint32_t>(grain)) - grain / 2;
    const int r = std::clamp((n1 * 5 + n2 * 2 + sky) / 8 + noise, 0, 255);
    const int g = std::clamp((n1 * 3 + n3 * 2 + y / 3 + 40) / 5 + noise, 0, 255);
    const int b = std::clamp((sky * 3 + n2 * 3 + n3) / 7 + noise / 2, 0, 255);
    return 0xFF000000u | static_cast<DWORD>(r) << 16 | static_cast<DWORD>(g) << 8 | static_cast<DWORD>(b);
}

// Frame `frame` of a slow pan across the landscape, w x h pixels, rows top first.
inline void PhotoPan(DWORD* out, int w, int h, int frame, int grain = 16)
{
    const int dx = frame * 5, dy = frame * 2;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out[static_cast<std::size_t>(y) * w + x] = PhotoPixel(x + dx, y + dy, grain);
}

// Frame `frame` of a flat cartoon: a background and five shapes, six colours in all.
inline void Cartoon(DWORD* out, int w, int h, int frame)
{
    static constexpr DWORD kColours[6] = {0xFF87CEEB, 0xFFE03010, 0xFF20A040, 0xFFF0D020, 0xFF303080, 0xFFFFFFFF};
    std::fill(out, out + static_cast<std::size_t>(w) * h, kColours[0]);
    for (int s = 1; s < 6; ++s) {
        const int size = std::max(2, std::min(w, h) / (3 + s));
        const int cx = (w / 6 * s + frame * (s + 1) * 2) % std::max(w, 1);
        const int cy = (h / 3 + (s * 37 + frame * s) % std::max(h / 2, 1)) % std::max(h, 1);
        for (int y = std::max(cy - size, 0); y < std::min(cy + size, h); ++y)
            for (int x = std::max(cx - size, 0); x < std::min(cx + size, w); ++x) {
                const bool round = (s & 1) != 0;
                if (round && (x - cx) * (x - cx) + (y - cy) * (y - cy) > size * size) continue;
                out[static_cast<std::size_t>(y) * w + x] = kColours[s];
            }
    }
}

inline std::vector<DWORD> Frame(bool photo, int w, int h, int frame, int grain = 16)
{
    std::vector<DWORD> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    if (photo)
        PhotoPan(px.data(), w, h, frame, grain);
    else
        Cartoon(px.data(), w, h, frame);
    return px;
}

}  // namespace synth
