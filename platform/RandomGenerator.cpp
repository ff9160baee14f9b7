/*
 * Steps one process-wide state by compare-and-swap; after a lost race, the next value is
 * recomputed from the state just read back.
 */
#include "platform/RandomGenerator.h"

namespace {
std::atomic<std::uint32_t> g_state{1};
}

int Rand()
{
    std::uint32_t old = g_state.load(std::memory_order_relaxed);
    std::uint32_t next;
    do {
        next = old * 214013u + 2531011u;
    } while (!g_state.compare_exchange_weak(old, next, std::memory_order_relaxed));
    return static_cast<int>((next >> 16) & 0x7FFF);
}

void SRand(std::uint32_t seed)
{
    g_state.store(seed, std::memory_order_relaxed);
}
