#include "gif/GlobalPalette.h"

#include "gif/FramePool.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// Below this many pixels the spans are simply sorted.
constexpr std::uint64_t kSortedCountLimit = 1u << 21;

struct FreeDeleter {
    void operator()(std::uint32_t* p) const { std::free(p); }
};

}  // namespace

void CountColorsOfSpans(const std::vector<PixelSpan>& spans, std::vector<ColorCount>& out)
{
    out.clear();
    std::uint64_t total = 0;
    for (const PixelSpan& s : spans) total += s.count;
    if (total == 0) return;
    if (total <= kSortedCountLimit) {
        std::vector<DWORD> scratch;
        CountColors(spans, out, scratch);
        return;
    }

    // One counter for every 24-bit colour, filled by all cores at once. calloc leaves the pages
    // that no colour touches unmapped, so a picture of few colours costs little memory.
    std::unique_ptr<std::uint32_t, FreeDeleter> table(static_cast<std::uint32_t*>(std::calloc(1u << 24, sizeof(std::uint32_t))));
    if (!table) throw std::bad_alloc();
    std::uint32_t* counts = table.get();
    RunFramesInOrder(
        static_cast<int>(spans.size()),
        [&](int i) {
            const PixelSpan& s = spans[static_cast<std::size_t>(i)];
            if (!s.pixels) {
                if (s.count) std::atomic_ref<std::uint32_t>(counts[0]).fetch_add(static_cast<std::uint32_t>(s.count), std::memory_order_relaxed);
                return;
            }
            // Runs of one colour are added whole: a flat frame touches its counters rarely.
            std::size_t k = 0;
            while (k < s.count) {
                const DWORD c = s.pixels[k] & 0x00FFFFFFu;
                std::size_t end = k + 1;
                while (end < s.count && (s.pixels[end] & 0x00FFFFFFu) == c) ++end;
                std::atomic_ref<std::uint32_t>(counts[c]).fetch_add(static_cast<std::uint32_t>(end - k), std::memory_order_relaxed);
                k = end;
            }
        },
        [](int) {}, [] { return false; });

    // The distinct colours, gathered in slices on every core and joined in colour order.
    constexpr int kSlices = 64;
    constexpr std::size_t kSlice = (1u << 24) / kSlices;
    std::vector<std::vector<ColorCount>> parts(kSlices);
    RunFramesInOrder(
        kSlices,
        [&](int p) {
            std::vector<ColorCount>& part = parts[static_cast<std::size_t>(p)];
            const std::size_t from = static_cast<std::size_t>(p) * kSlice;
            for (std::size_t c = from; c < from + kSlice; ++c)
                if (counts[c]) part.push_back(static_cast<ColorCount>(c) << 32 | counts[c]);
        },
        [](int) {}, [] { return false; });
    table.reset();
    std::size_t n = 0;
    for (const auto& part : parts) n += part.size();
    out.reserve(n);
    for (auto& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
        part = {};
    }
}

int CutGlobalPalette(const std::vector<PixelSpan>& frames, int maxColors, bool transparent, DWORD key, DWORD* colors)
{
    std::vector<ColorCount> counted;
    CountColorsOfSpans(frames, counted);
    return CutGlobalPalette(frames, counted, maxColors, transparent, key, colors);
}

int CutGlobalPalette(const std::vector<PixelSpan>& frames, const std::vector<ColorCount>& counted, int maxColors,
                     bool transparent, DWORD key, DWORD* colors)
{
    const int k = std::clamp(maxColors, 1, 256);
    key &= 0x00FFFFFFu;
    int count;
    {
        // The cut reorders the colours it is given: it works on a copy.
        CColorBoxList cut(k);
        cut.Build(counted, frames);
        count = cut.GetPalette(colors);
    }
    if (transparent) {
        unsigned best = 0xFFFFFFFFu;
        for (int j = 0; j < count; ++j) {
            const DWORD c = colors[j];
            const unsigned d = static_cast<unsigned>(std::abs(static_cast<int>(c & 0xFF) - static_cast<int>(key & 0xFF)) +
                                                     std::abs(static_cast<int>((c >> 8) & 0xFF) - static_cast<int>((key >> 8) & 0xFF)) +
                                                     std::abs(static_cast<int>((c >> 16) & 0xFF) - static_cast<int>((key >> 16) & 0xFF)));
            best = std::min(best, d);
        }
        if (best != 0) {
            CColorBoxList cut(std::max(k - 1, 2));
            cut.Build(counted, frames);
            const int kept = std::min(cut.GetPalette(colors), 255);
            colors[kept] = key;
            count = kept + 1;
        }
    }
    return count;
}
