#include "gif/PixelBlockCache.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Every block starts with its usable size, in a prefix that keeps the block aligned.
constexpr std::size_t kPrefix = 16;
// Blocks smaller than this come cheaply from the allocator's own free lists; larger ones are
// not worth keeping idle on a thread.
constexpr std::size_t kSmallestKept = 64 * 1024;
constexpr std::size_t kLargestKept = 4 * 1024 * 1024 + 64 * 1024;

struct KeptBlock {
    unsigned char* raw = nullptr;
    ~KeptBlock() { std::free(raw); }
};

thread_local KeptBlock t_kept;

std::size_t SizeOf(const unsigned char* raw)
{
    std::size_t size;
    std::memcpy(&size, raw, sizeof size);
    return size;
}

}  // namespace

unsigned char* TakeBlock(std::size_t size, std::size_t zeroed, bool* allZero)
{
    if (allZero) *allZero = false;
    if (size > static_cast<std::size_t>(-1) - kPrefix) return nullptr;
    if (unsigned char* raw = t_kept.raw) {
        // A kept block serves a request it does not overshoot by more than half.
        const std::size_t have = SizeOf(raw);
        if (have >= size && have - size <= size / 2) {
            t_kept.raw = nullptr;
            std::memset(raw + kPrefix, 0, std::min(zeroed, size));
            if (allZero) *allZero = zeroed >= size;
            return raw + kPrefix;
        }
    }
    // calloc: a large block comes as fresh pages that are zero already, so pages nobody
    // writes cost nothing.
    auto* raw = static_cast<unsigned char*>(std::calloc(size + kPrefix, 1));
    if (!raw) return nullptr;
    std::memcpy(raw, &size, sizeof size);
    if (allZero) *allZero = true;
    return raw + kPrefix;
}

void GiveBackBlock(unsigned char* block)
{
    if (!block) return;
    unsigned char* raw = block - kPrefix;
    const std::size_t size = SizeOf(raw);
    if (size >= kSmallestKept && size <= kLargestKept) {
        std::free(t_kept.raw);
        t_kept.raw = raw;
        return;
    }
    std::free(raw);
}
