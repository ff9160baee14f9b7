#pragma once

// Wall-clock figures the benchmarks that time a road themselves share: milliseconds between two
// moments, the median of a run's times, and the baseline a pass over a picture pays.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <map>
#include <vector>

using BenchClock = std::chrono::steady_clock;

inline double BenchMs(BenchClock::time_point a, BenchClock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

inline double BenchMedian(std::vector<double> v)
{
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The median of 51 plain copies of `bytes` bytes, in ms, measured once per size in this run: a
// figure given as a multiple of it stays comparable between runs on a loaded or another machine,
// where the milliseconds alone do not.
inline double BenchCopyMs(std::size_t bytes)
{
    static std::map<std::size_t, double> measured;
    if (const auto it = measured.find(bytes); it != measured.end()) return it->second;
    std::vector<unsigned char> a(bytes, 0x5A), b(bytes);
    std::vector<double> times;
    for (int i = 0; i < 51; ++i) {
        const auto t0 = BenchClock::now();
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
        times.push_back(BenchMs(t0, BenchClock::now()));
    }
    return measured[bytes] = BenchMedian(times);
}
