#include "imagefx/VectorLoops.h"

#include <atomic>

namespace {
std::atomic<bool> g_forcePortable{false};
} // namespace

bool UseAvx2Loops()
{
    static const bool hasAvx2 = __builtin_cpu_supports("avx2");
    return hasAvx2 && !g_forcePortable.load(std::memory_order_relaxed);
}

void ForcePortableLoopsForTesting(bool portable)
{
    g_forcePortable.store(portable, std::memory_order_relaxed);
}
