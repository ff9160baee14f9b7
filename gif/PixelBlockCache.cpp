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

// The thread's kept block. The pointer and the flag have no destructor of their own, so they
// stay usable while the thread ends: a picture destroyed after the owner below (another
// thread-local object's, or a static one's on the main thread at exit) gives its block back
// to the allocator instead of to a keeper that is gone.
thread_local unsigned char* t_kept = nullptr;
thread_local bool t_keeperGone = false;

struct KeptBlockOwner {
    ~KeptBlockOwner()
    {
        std::free(t_kept);
        t_kept = nullptr;
        t_keeperGone = true;
    }
};

thread_local KeptBlockOwner t_owner;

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
    if (unsigned char* raw = t_kept) {
        // A kept block serves a request it does not overshoot by more than half.
        const std::size_t have = SizeOf(raw);
        if (have >= size && have - size <= size / 2) {
            t_kept = nullptr;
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
    if (size >= kSmallestKept && size <= kLargestKept && !t_keeperGone) {
        // Used first here, so that its destructor frees what is kept when the thread ends.
        [[maybe_unused]] KeptBlockOwner& owner = t_owner;
        std::free(t_kept);
        t_kept = raw;
        return;
    }
    std::free(raw);
}
