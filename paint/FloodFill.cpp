#include "paint/FloodFill.h"

#include <cstring>
#include <vector>

namespace {

struct SeedPoint {
    int x;
    int y;
};

// The fill shared by both routines. `similar` tests a pixel against the seed colour, `marked`
// tells whether a pixel is filled already, `mark` fills it. Runs of the rows above and below are
// pushed by their rightmost pixel, the row above first.
template <typename Similar, typename Marked, typename Mark>
void ScanlineFill(int width, int height, int x, int y, Similar similar, Marked marked, Mark mark)
{
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::vector<SeedPoint> stack;
    stack.reserve(256);
    stack.push_back({x, y});
    while (!stack.empty()) {
        const SeedPoint p = stack.back();
        stack.pop_back();
        const std::size_t row = static_cast<std::size_t>(p.y) * static_cast<std::size_t>(width);
        mark(row + static_cast<std::size_t>(p.x));
        int right = p.x;
        for (int c = p.x + 1; c < width && similar(row + static_cast<std::size_t>(c)); ++c) {
            mark(row + static_cast<std::size_t>(c));
            right = c;
        }
        int left = p.x;
        for (int c = p.x - 1; c >= 0 && similar(row + static_cast<std::size_t>(c)); --c) {
            mark(row + static_cast<std::size_t>(c));
            left = c;
        }
        for (const int ny : {p.y - 1, p.y + 1}) {
            if (ny < 0 || ny >= height) continue;
            const std::size_t nrow = static_cast<std::size_t>(ny) * static_cast<std::size_t>(width);
            int c = left;
            while (c <= right) {
                while (c <= right && (marked(nrow + static_cast<std::size_t>(c)) || !similar(nrow + static_cast<std::size_t>(c))))
                    ++c;
                if (c > right) break;
                while (c <= right && similar(nrow + static_cast<std::size_t>(c)) && !marked(nrow + static_cast<std::size_t>(c)))
                    ++c;
                stack.push_back({c - 1, ny});
            }
        }
    }
}

}  // namespace

void FloodFillColor(DWORD* work, DWORD* image, const BYTE* mask, int width, int height, int x, int y, DWORD fill,
                    int tolerance)
{
    if (!work || !image || width <= 0 || height <= 0) return;
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const DWORD seed = work[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    const DWORD fillAlpha = fill >> 24;
    ScanlineFill(
        width, height, x, y, [&](std::size_t i) { return ColorDistance(work[i], seed) <= tolerance; },
        [&](std::size_t i) { return work[i] == fill; },
        [&](std::size_t i) {
            work[i] = fill;
            const BYTE m = mask ? mask[i] : 255;
            if (m == 0) return;
            if (m == 255)
                image[i] = fill;
            else
                image[i] = (fill & 0x00ffffffu) | (((static_cast<DWORD>(m) * fillAlpha) / 256u) << 24);
        });
}

void FloodFill(const DWORD* pixels, int width, int height, BYTE* region, int x, int y, int tolerance)
{
    if (!pixels || !region || width <= 0 || height <= 0) return;
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    const DWORD seed = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    ScanlineFill(
        width, height, x, y, [&](std::size_t i) { return ColorDistance(pixels[i], seed) <= tolerance; },
        [&](std::size_t i) { return region[i] == 255; }, [&](std::size_t i) { region[i] = 255; });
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
