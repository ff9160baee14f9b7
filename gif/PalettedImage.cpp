#include "gif/PalettedImage.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

std::unique_ptr<CDibImage> CreatePalettedImage(const DWORD* pixels, LONG width, LONG height, int bits,
                                               int colorCount, const DWORD* palette, float strength,
                                               CNearestColor* search, LONG stride)
{
    auto image = std::make_unique<CDibImage>();
    if (!image->Create(width, height, bits, 0, colorCount)) return image;
    if (palette && colorCount > 0)
        image->SetPalette(palette, static_cast<DWORD>(std::min<int>(colorCount, 256)));
    FloydSteinbergDither(*image, pixels, width, height, strength, search, stride);
    return image;
}

namespace {

// The search of a thread, kept from picture to picture: its table of answers is reset by a new
// number rather than wiped, and the pictures' images carry none of it.
thread_local CNearestColor t_nearest;
// The two rows the error is spread over: the row being mapped and the one it passes to.
thread_local std::vector<DWORD> t_rows;
// A row's indices for a picture of fewer than 8 bits a pixel, packed into it once the row is done.
thread_local std::vector<BYTE> t_indices;
// Only colours in cells with many candidate entries are remembered (see CNearestColor): a
// table of this size holds them for a palette of tightly packed entries, and stays small enough
// to keep with every frame that has its own palette.
constexpr std::size_t kNearestSlots = std::size_t{1} << 13;

}  // namespace

void ReleaseDitherScratch()
{
    t_nearest.Release();
    t_rows = {};
    t_indices = {};
}

void FloydSteinbergDither(CDibImage& image, const DWORD* pixels, LONG width, LONG height, float strength,
                          CNearestColor* search, LONG stride)
{
    if (!pixels || width <= 0 || height <= 0 || !image.IsValid()) return;
    if (stride < width) stride = width;
    if (image.GetWidth() < width || image.GetHeight() < height) return;

    // The error weights for every signed magnitude, so the inner loop only looks up, adds and
    // clamps: a negative error takes off what the positive one of its size adds. The sum is
    // clamped to 0 .. 255 whatever the sign: a positive weight can only pass 255 and a negative
    // one only 0, so no branch on the sign is needed (it was mispredicted half the time). A
    // weight beyond 255 clamps exactly as 255 does, so the tables stop there, and from a
    // strength of 4080 on every weight of an error of 1 or more is past 255 already. A strength
    // that is below zero or not a number spreads nothing.
    const double s = strength > 0.0f ? std::min(static_cast<double>(strength), 4096.0) : 0.0;
    auto weight = [s](int e, double share) { return static_cast<int>(std::min(255.0, e * share * s)); };
    std::array<int, 511> t7{}, t3{}, t5{}, t1{};
    for (int e = 0; e < 256; ++e) {
        t7[255 + e] = weight(e, 0.4375);
        t3[255 + e] = weight(e, 0.1875);
        t5[255 + e] = weight(e, 0.3125);
        t1[255 + e] = weight(e, 0.0625);
        t7[255 - e] = -t7[255 + e];
        t3[255 - e] = -t3[255 + e];
        t5[255 - e] = -t5[255 + e];
        t1[255 - e] = -t1[255 + e];
    }
    // A search keeps what it knows of a palette across pictures of the same palette.
    CNearestColor& nearest = search ? *search : t_nearest;
    nearest.Reset(kNearestSlots);
    const BYTE* palette = image.GetPalette();
    const int searched = image.GetSearchCount();
    const bool bytes = image.GetBpp() == 8;
    DWORD colors[256];
    for (int i = 0; i < 256; ++i) colors[i] = image.GetPaletteColor(i);

    auto spread = [](DWORD& target, const int err[3], const std::array<int, 511>& table) {
        DWORD out = target & 0xFF000000u;
        for (int c = 0; c < 3; ++c) {
            const int e = err[c];
            const int v = static_cast<int>((target >> (c * 8)) & 0xFF) + table[static_cast<std::size_t>(255 + e)];
            out |= static_cast<DWORD>(std::clamp(v, 0, 255)) << (c * 8);
        }
        target = out;
    };

    // A picture row takes the error of the one below it only while that row is mapped, so two
    // working rows give exactly what spreading it over a copy of the whole picture gives.
    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t step = static_cast<std::size_t>(stride);
    t_rows.resize(2 * w);
    if (!bytes) t_indices.resize(w);
    DWORD* row = t_rows.data();
    DWORD* above = row + w;
    const DWORD* last = pixels + static_cast<std::size_t>(height - 1) * step;
    std::copy(last, last + w, row);
    for (LONG k = 0; k < height; ++k) {
        // Bottom picture row first; the row above it is fetched before this row spreads into it.
        if (k + 1 < height) {
            const DWORD* next = pixels + static_cast<std::size_t>(height - 2 - k) * step;
            std::copy(next, next + w, above);
        }
        BYTE* out = bytes ? image.GetBits() + static_cast<std::size_t>(k) * image.GetEffWidth() : t_indices.data();
        const bool forward = (k & 1) == 0;
        const LONG dir = forward ? 1 : -1;
        for (LONG i = 0; i < width; ++i) {
            const LONG x = forward ? i : width - 1 - i;
            const DWORD px = row[x];
            const BYTE index = nearest.Find(px, palette, searched);
            out[x] = index;
            const DWORD chosen = colors[index];
            const int err[3] = {static_cast<int>(px & 0xFF) - static_cast<int>(chosen & 0xFF),
                                static_cast<int>((px >> 8) & 0xFF) - static_cast<int>((chosen >> 8) & 0xFF),
                                static_cast<int>((px >> 16) & 0xFF) - static_cast<int>((chosen >> 16) & 0xFF)};
            if (err[0] == 0 && err[1] == 0 && err[2] == 0) continue;
            const LONG ahead = x + dir;
            const LONG behind = x - dir;
            if (ahead >= 0 && ahead < width) spread(row[ahead], err, t7);
            if (k + 1 < height) {
                if (behind >= 0 && behind < width) spread(above[behind], err, t3);
                spread(above[x], err, t5);
                if (ahead >= 0 && ahead < width) spread(above[ahead], err, t1);
            }
        }
        if (!bytes) image.SetRowIndices(k, 0, width, out);
        std::swap(row, above);
    }
}
