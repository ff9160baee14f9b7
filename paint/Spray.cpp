/*
 * Builds the shuffled dot order of a spray pattern and lays down the dots of one tick. Build fills
 * the order for the current size, and SprayDots turns its indexes back into rows and columns with
 * that same size, so Build has to run again after a size change. The pattern's generator serves
 * both the shuffle and the strides, so its state carries on from one tick to the next.
 */
#include "paint/Spray.h"

#include "geometry/ArgbImage.h"
#include "paint/PixelOps.h"

#include <algorithm>
#include <utility>

void CSprayPattern::Build(std::uint32_t seed)
{
    const int n = std::max(size, 0);
    order.resize(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    random.Seed(seed);
    // A forward shuffle on the tool's own generator, so that a seed gives the same dots.
    for (std::size_t i = 1; i < order.size(); ++i) {
        const std::size_t j = static_cast<std::size_t>(random.Next()) % (i + 1);
        std::swap(order[i], order[j]);
    }
    cursor = 0;
}

int CSprayPattern::AttemptsPerTick() const
{
    // Size 20 with degree 20 gives 80 attempts. Size 2 with degree 20 gives 0.8, which truncates
    // to 0 and falls back to all 4.
    const int n = std::max(size, 0);
    const int m = static_cast<int>(static_cast<float>(n * n) * static_cast<float>(degree) * 0.01f);
    return m < 1 ? n * n : m;
}

int SprayDots(CArgbImage& image, const BYTE* mask, POINT at, int ignoreTransparent, CSprayPattern& pattern)
{
    const int n = pattern.size;
    const std::size_t count = pattern.order.size();
    if (n <= 0 || count == 0 || !image.pixels) return 0;
    const int width = image.Width(), height = image.Height();
    const int left = at.x - n / 2, top = at.y - n / 2;
    const int clipLeft = std::max(left, 0), clipTop = std::max(top, 0);
    const int clipRight = std::min(left + n, width), clipBottom = std::min(top + n, height);
    const int radius2 = (n * n) / 4;
    const int m = pattern.AttemptsPerTick();
    const DWORD k = pattern.colour;
    std::size_t cursor = pattern.cursor;
    for (int attempt = 0; attempt < m; ++attempt) {
        // m is at least 1 here because n is positive, so the remainder is defined. A stride past
        // the end restarts at index 0 rather than wrapping by the excess.
        cursor += static_cast<std::size_t>(pattern.random.Next() % m);
        if (cursor >= count) cursor = 0;
        const int o = pattern.order[cursor];
        const int r = o / n, c = o % n;
        const int px = left + c, py = top + r;
        ++cursor;
        if (cursor >= count) cursor = 0;
        if ((r - n / 2) * (r - n / 2) + (c - n / 2) * (c - n / 2) > radius2) continue;
        if (px < clipLeft || py < clipTop || px >= clipRight || py >= clipBottom) continue;
        const std::size_t i = static_cast<std::size_t>(py) * static_cast<std::size_t>(width) + static_cast<std::size_t>(px);
        const DWORD s = mask ? mask[i] : 255u;
        if (s == 0) continue;
        DWORD& d = image.pixels[i];
        if (!ignoreTransparent) {
            DWORD result = OverArgb(d, k);
            // Fully selected pixels skip this scaling, since the shift by 8 would turn an alpha of
            // 255 into 254.
            if (s != 255) result = (result & 0x00ffffffu) | (((s * (result >> 24)) >> 8) << 24);
            d = result;
        } else {
            if ((d >> 24) == 0) continue;
            d = (OverArgb(d, k) & 0x00ffffffu) | (d & 0xff000000u);
        }
    }
    return m;
}
