#pragma once

// The test build runs every benchmark program once, as a test, to prove that it runs through
// (VEXALOOM_BENCH_SMOKE set): the times, repetitions and workloads a benchmark asks for shrink to
// the least that still goes every way the benchmark goes. The figures of such a run mean nothing.

#include <cstdlib>

inline bool BenchSmoke()
{
    static const bool smoke = std::getenv("VEXALOOM_BENCH_SMOKE") != nullptr;
    return smoke;
}

// A size or count of a workload: the full one, or the smoke run's.
inline int BenchSize(int full, int smoke) { return BenchSmoke() ? smoke : full; }
inline double BenchMinTime(double seconds) { return BenchSmoke() ? 1e-6 : seconds; }
inline int BenchIterations(int count) { return BenchSmoke() ? 1 : count; }
