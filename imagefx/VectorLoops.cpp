/*
 * Combines what the processor was found to offer with an adjustable ceiling, and answers each
 * query with the narrower of the two.
 */
#include "imagefx/VectorLoops.h"

#include <algorithm>
#include <atomic>

namespace {
std::atomic<LoopBuild> g_limit{LoopBuild::avx512};
} // namespace

LoopBuild OfferedLoopBuild()
{
    static const LoopBuild offered = [] {
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
            __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl"))
            return LoopBuild::avx512;
        return __builtin_cpu_supports("avx2") ? LoopBuild::avx2 : LoopBuild::portable;
    }();
    return offered;
}

LoopBuild ChosenLoopBuild()
{
    // min relies on the builds being declared narrowest first: an avx512 offer under an avx2 limit
    // gives avx2.
    return std::min(OfferedLoopBuild(), g_limit.load(std::memory_order_relaxed));
}

void LimitLoopsForTesting(LoopBuild widest)
{
    g_limit.store(widest, std::memory_order_relaxed);
}
