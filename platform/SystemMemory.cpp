/*
 * Reports free physical memory, from the system or from a figure fixed by a test, and adjusts how
 * the C library's allocator keeps freed blocks.
 */
#include "platform/SystemMemory.h"

#include <atomic>

#include <malloc.h>
#include <sys/sysinfo.h>

namespace {
std::atomic<bool> g_fixed{false};
std::atomic<std::uint64_t> g_fixedBytes{0};
}  // namespace

std::uint64_t GetAvailablePhysicalMemory()
{
    if (g_fixed) return g_fixedBytes;
    struct sysinfo info{};
    // A failed query reads as unlimited memory, not as none.
    if (::sysinfo(&info) != 0) return UINT64_MAX;
    return static_cast<std::uint64_t>(info.freeram + info.bufferram) * info.mem_unit;
}

void SetAvailablePhysicalMemoryForTest(std::optional<std::uint64_t> bytes)
{
    // When a figure is set, it is stored before the flag, so a reader that sees the flag come on
    // finds it in place.
    g_fixedBytes = bytes.value_or(0);
    g_fixed = bytes.has_value();
}

void ReturnFreedMemory()
{
    ::malloc_trim(0);
}

void ShareFreedMemoryHeaps()
{
    ::mallopt(M_ARENA_MAX, 2);
}
