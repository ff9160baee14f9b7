/*
 * Rasterises closed outlines into per-pixel coverage and stores it as the alpha of a white image.
 * Each row gathers the edge crossings of the mask lines together, sorts them by x and fills the
 * stretches where the running winding count is not zero. A blur may then soften the coverage
 * before it is written to the pixels.
 */
#include "formfx/FeatureMask.h"

#include "geometry/MaskBytes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr int kMaxEdge = 32;
} // namespace

void BuildFeatureMask(const CFeatureLineArray& lines, const RECT& rect, int edge, CArgbImage& out)
{
    out.Create(rect);
    out.Fill(0xFFFFFFFFu);
    const int w = out.Width();
    const int h = out.Height();
    if (w <= 0 || h <= 0) return;
    bool any = false;
    for (const auto& line : lines)
        if (line->mask && line->points.GetSize() >= 3) any = true;
    if (!any) return;
    // Non-zero fill of every mask outline, sampled at pixel centres.
    std::vector<BYTE> mask(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    std::vector<std::pair<float, int>> crossings;
    for (int row = 0; row < h; ++row) {
        const float y = static_cast<float>(rect.top + row) + 0.5f;
        crossings.clear();
        for (const auto& line : lines) {
            if (!line->mask) continue;
            const int n = line->points.GetSize();
            if (n < 3) continue;
            for (int i = 0; i < n; ++i) {
                const CFPoint& a = line->points[i];
                const CFPoint& b = line->points[(i + 1) % n];
                // A vertex exactly on the row falls on the same side for both its edges, so an
                // outline passing through it crosses once. Horizontal edges drop out here, which
                // keeps the divisor below from being zero.
                if ((a.y <= y) == (b.y <= y)) continue;
                const float x = a.x + (y - a.y) / (b.y - a.y) * (b.x - a.x);
                crossings.emplace_back(x, a.y < b.y ? 1 : -1);
            }
        }
        std::sort(crossings.begin(), crossings.end());
        int winding = 0;
        for (size_t i = 0; i < crossings.size(); ++i) {
            winding += crossings[i].second;
            if (winding == 0 || i + 1 >= crossings.size()) continue;
            // The half pixel makes column c stand for its centre. With rect.left 10, crossings at
            // 12.3 and 15.5 give 1.8 and 5.0, hence columns 2 to 5.
            const float x0 = crossings[i].first - static_cast<float>(rect.left) - 0.5f;
            const float x1 = crossings[i + 1].first - static_cast<float>(rect.left) - 0.5f;
            const int c0 = std::max(0, static_cast<int>(std::ceil(x0)));
            const int c1 = std::min(w - 1, static_cast<int>(std::floor(x1)));
            for (int c = c0; c <= c1; ++c) mask[static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(c)] = 255;
        }
    }
    if (edge > 0) GaussianBlurMask(mask.data(), SIZE{w, h}, std::min(edge, kMaxEdge));
    for (size_t i = 0; i < mask.size(); ++i) out.pixels[i] = (static_cast<DWORD>(mask[i]) << 24) | 0x00FFFFFFu;
}
