#include "gif/PalettedImage.h"

#include <algorithm>
#include <array>

std::unique_ptr<CDibImage> CreatePalettedImage(DWORD* pixels, LONG width, LONG height, int bits,
                                               int colorCount, const DWORD* palette, float strength)
{
    auto image = std::make_unique<CDibImage>();
    if (!image->Create(width, height, bits, 0, colorCount)) return image;
    if (palette && colorCount > 0)
        image->SetPalette(palette, static_cast<DWORD>(std::min<int>(colorCount, 256)));
    FloydSteinbergDither(*image, pixels, width, height, strength);
    return image;
}

void FloydSteinbergDither(CDibImage& image, DWORD* pixels, LONG width, LONG height, float strength)
{
    if (!pixels || width <= 0 || height <= 0 || !image.IsValid()) return;
    if (image.GetWidth() < width || image.GetHeight() < height) return;

    // The error weights for every magnitude, so the inner loop only looks up, adds and clamps.
    std::array<int, 256> t7{}, t3{}, t5{}, t1{};
    for (int e = 0; e < 256; ++e) {
        t7[e] = static_cast<int>(e * 0.4375 * strength);
        t3[e] = static_cast<int>(e * 0.1875 * strength);
        t5[e] = static_cast<int>(e * 0.3125 * strength);
        t1[e] = static_cast<int>(e * 0.0625 * strength);
    }
    image.ResetColorCache(257);

    auto spread = [](DWORD& target, const int err[3], const std::array<int, 256>& table) {
        DWORD out = target & 0xFF000000u;
        for (int c = 0; c < 3; ++c) {
            int v = static_cast<int>((target >> (c * 8)) & 0xFF);
            const int e = err[c];
            v = e >= 0 ? std::min(255, v + table[e]) : std::max(0, v - table[-e]);
            out |= static_cast<DWORD>(v) << (c * 8);
        }
        target = out;
    };

    for (LONG k = 0; k < height; ++k) {
        const LONG srcRow = height - 1 - k;  // bottom picture row first
        DWORD* row = pixels + static_cast<std::size_t>(srcRow) * width;
        DWORD* above = k + 1 < height ? row - width : nullptr;
        const bool forward = (k & 1) == 0;
        const LONG dir = forward ? 1 : -1;
        for (LONG i = 0; i < width; ++i) {
            const LONG x = forward ? i : width - 1 - i;
            const DWORD px = row[x];
            const BYTE index = image.GetNearestIndexCached(&row[x]);
            const DWORD chosen = image.SetPixelIndexGetColor(x, k, index);
            const int err[3] = {static_cast<int>(px & 0xFF) - static_cast<int>(chosen & 0xFF),
                                static_cast<int>((px >> 8) & 0xFF) - static_cast<int>((chosen >> 8) & 0xFF),
                                static_cast<int>((px >> 16) & 0xFF) - static_cast<int>((chosen >> 16) & 0xFF)};
            if (err[0] == 0 && err[1] == 0 && err[2] == 0) continue;
            const LONG ahead = x + dir;
            const LONG behind = x - dir;
            if (ahead >= 0 && ahead < width) spread(row[ahead], err, t7);
            if (above) {
                if (behind >= 0 && behind < width) spread(above[behind], err, t3);
                spread(above[x], err, t5);
                if (ahead >= 0 && ahead < width) spread(above[ahead], err, t1);
            }
        }
    }
}
