#include "paint/FloodFill.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct SeedPoint {
    int x;
    int y;
};

// Per pixel, computed a whole row at a time the first time the fill reaches that row: bit 0 says
// the pixel's colour as it was is similar to the seed's, bit 1 that it is filled. A row's states
// come out of one tight loop over its pixels, so the scans below read bytes instead of comparing
// four channels again at every visit.
constexpr BYTE kSimilar = 1, kFilled = 2;

// The fill shared by both routines. `rowStates` fills in one row's states (similar to the seed,
// filled already); `similarByState` says, for each of the four states, whether the pixel counts
// as similar now; `markRun` fills the pixels [begin, end). Runs of the rows above and below are pushed by their
// rightmost pixel, the row above first.
template <typename RowStates, typename MarkRun>
void ScanlineFill(int width, int height, int x, int y, RowStates rowStates, const bool (&similarByState)[4],
                  MarkRun markRun)
{
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const std::size_t w = static_cast<std::size_t>(width);
    std::unique_ptr<BYTE[]> states(new BYTE[w * static_cast<std::size_t>(height)]);
    std::vector<BYTE> rowReady(static_cast<std::size_t>(height), 0);
    auto row = [&](int r) {
        BYTE* s = states.get() + static_cast<std::size_t>(r) * w;
        if (!rowReady[static_cast<std::size_t>(r)]) {
            rowStates(static_cast<std::size_t>(r) * w, s);
            rowReady[static_cast<std::size_t>(r)] = 1;
        }
        return s;
    };
    auto similar = [&](const BYTE* s, int c) { return similarByState[s[c]]; };

    std::vector<SeedPoint> stack;
    stack.reserve(256);
    stack.push_back({x, y});
    while (!stack.empty()) {
        const SeedPoint p = stack.back();
        stack.pop_back();
        const std::size_t rowStart = static_cast<std::size_t>(p.y) * w;
        BYTE* s = row(p.y);
        // Filling a pixel changes only its own state, so the run is found first and filled after.
        int right = p.x;
        while (right + 1 < width && similar(s, right + 1)) ++right;
        int left = p.x;
        while (left > 0 && similar(s, left - 1)) --left;
        for (int c = left; c <= right; ++c) s[c] |= kFilled;
        markRun(rowStart + static_cast<std::size_t>(left), rowStart + static_cast<std::size_t>(right) + 1);
        for (const int ny : {p.y - 1, p.y + 1}) {
            if (ny < 0 || ny >= height) continue;
            const BYTE* n = row(ny);
            int c = left;
            while (c <= right) {
                while (c <= right && ((n[c] & kFilled) || !similar(n, c))) ++c;
                if (c > right) break;
                while (c <= right && similar(n, c) && !(n[c] & kFilled)) ++c;
                stack.push_back({c - 1, ny});
            }
        }
    }
}

// Bit 0 of each state: every channel lies within the tolerance of the seed's, that is in
// [low, low + span] for the channel's clamped range. Branch-free over whole rows, so the compiler
// runs them in vector lanes.
struct SimilarRange {
    SimilarRange(DWORD seed, int tolerance)
    {
        for (int k = 0; k < 4; ++k) {
            const int c = static_cast<int>((seed >> (8 * k)) & 0xffu);
            const int lo = std::max(0, c - tolerance), hi = std::min(255, c + tolerance);
            low |= static_cast<DWORD>(lo) << (8 * k);
            span[k] = static_cast<unsigned>(hi - lo);
        }
    }
    BYTE operator()(DWORD v) const
    {
        unsigned ok = 1;
        for (int k = 0; k < 4; ++k)
            ok &= static_cast<unsigned>(((v >> (8 * k)) & 0xffu) - ((low >> (8 * k)) & 0xffu)) <= span[k];
        return static_cast<BYTE>(ok);
    }
    DWORD low = 0;
    unsigned span[4] = {};
};

}  // namespace

void FloodFillColor(DWORD* work, DWORD* image, const BYTE* mask, int width, int height, int x, int y, DWORD fill,
                    int tolerance)
{
    if (!work || !image || width <= 0 || height <= 0) return;
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const DWORD seed = work[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    const DWORD fillAlpha = fill >> 24;
    // A filled pixel of `work` holds the fill colour, so it is similar exactly when that colour is;
    // one that already held the fill colour counts as filled.
    const bool fillSimilar = ColorDistance(fill, seed) <= tolerance;
    const bool similarByState[4] = {false, true, fillSimilar, fillSimilar};
    const SimilarRange near(seed, tolerance);
    ScanlineFill(
        width, height, x, y,
        [&](std::size_t start, BYTE* s) {
            const DWORD* v = work + start;
            for (int c = 0; c < width; ++c) s[c] = static_cast<BYTE>(near(v[c]) | (v[c] == fill ? kFilled : 0));
        },
        similarByState,
        [&](std::size_t begin, std::size_t end) {
            std::fill(work + begin, work + end, fill);
            if (!mask) {
                std::fill(image + begin, image + end, fill);
                return;
            }
            for (std::size_t i = begin; i < end; ++i) {
                const BYTE m = mask[i];
                if (m == 0) continue;
                if (m == 255)
                    image[i] = fill;
                else
                    image[i] = (fill & 0x00ffffffu) | (((static_cast<DWORD>(m) * fillAlpha) / 256u) << 24);
            }
        });
}

void FloodFill(const DWORD* pixels, int width, int height, BYTE* region, int x, int y, int tolerance)
{
    if (!pixels || !region || width <= 0 || height <= 0) return;
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const DWORD seed = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    // The pixels are only read: a filled pixel is as similar as it was.
    const bool similarByState[4] = {false, true, false, true};
    const SimilarRange near(seed, tolerance);
    ScanlineFill(
        width, height, x, y,
        [&](std::size_t start, BYTE* s) {
            const DWORD* v = pixels + start;
            const BYTE* r = region + start;
            for (int c = 0; c < width; ++c) s[c] = static_cast<BYTE>(near(v[c]) | (r[c] == 255 ? kFilled : 0));
        },
        similarByState,
        [&](std::size_t begin, std::size_t end) { std::memset(region + begin, 255, end - begin); });
}

std::unique_ptr<BYTE[]> PadMask(const BYTE* mask, int width, int height, int margin)
{
    if (width < 0 || height < 0 || margin < 0) return nullptr;
    const std::size_t w = static_cast<std::size_t>(width) + 2u * static_cast<std::size_t>(margin);
    const std::size_t h = static_cast<std::size_t>(height) + 2u * static_cast<std::size_t>(margin);
    auto out = std::make_unique<BYTE[]>(w * h);
    std::memset(out.get(), 0, w * h);
    if (!mask) return out;
    for (int y = 0; y < height; ++y)
        std::memcpy(out.get() + (static_cast<std::size_t>(y + margin) * w + static_cast<std::size_t>(margin)),
                    mask + static_cast<std::size_t>(y) * static_cast<std::size_t>(width), static_cast<std::size_t>(width));
    return out;
}
