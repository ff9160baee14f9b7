// One frame of each per-pixel image effect, Prepare and Process as the object's render step
// calls them, on a photo-like opaque picture of 1024 x 768, 800 x 600 and 256 x 256 at a mid setting,
// against a memcpy of the same bytes measured in the same run (the baseline any pass over the
// pixels pays). Counters: ms per frame and x_memcpy, the ratio to that copy. The transition
// effects' size-dependent builds (random wipe mask, crack pattern, Ripple's Prepare) are timed on
// their own, once per size.

#include "imagefx/BlurEffect.h"
#include "imagefx/BrightContrastEffect.h"
#include "imagefx/ColorChangeEffect.h"
#include "imagefx/ColorWipeEffect.h"
#include "imagefx/CrackEffect.h"
#include "imagefx/DissolveEffect.h"
#include "imagefx/EmbossEffect.h"
#include "imagefx/FlareEffect.h"
#include "imagefx/GrayEffect.h"
#include "imagefx/LightEffect.h"
#include "imagefx/MosaicEffect.h"
#include "imagefx/NoiseEffect.h"
#include "imagefx/PixelMath.h"
#include "imagefx/RippleEffect.h"
#include "imagefx/VectorLoops.h"
#include "imagefx/WipeEffect.h"

#include "bench/BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

// Smooth gradients with some detail and noise, as a photograph has: few repeated neighbours.
std::vector<DWORD> Photo(int w, int h)
{
    std::vector<DWORD> p(static_cast<std::size_t>(w) * h);
    std::uint32_t noise = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int n = static_cast<int>((noise >> 24) & 15) - 8;
            const double fx = static_cast<double>(x) / w, fy = static_cast<double>(y) / h;
            const int r = static_cast<int>(128 + 100 * std::sin(fx * 6.0 + fy * 2.0)) + n;
            const int g = static_cast<int>(128 + 100 * std::cos(fy * 5.0 - fx)) + n;
            const int b = static_cast<int>(255 * fx * fy) + n;
            p[static_cast<std::size_t>(y) * w + x] = PackArgb(255, ClampByte(r), ClampByte(g), ClampByte(b));
        }
    return p;
}

// Median of a few timed copies of w x h pixels, in ms.
double MemcpyMs(int w, int h)
{
    static std::map<long, double> measured;
    const long key = static_cast<long>(w) * 100000 + h;
    if (auto it = measured.find(key); it != measured.end()) return it->second;
    const std::vector<DWORD> source = Photo(w, h);
    std::vector<DWORD> destination(source.size());
    std::vector<double> times;
    for (int i = 0; i < 31; ++i) {
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(destination.data(), source.data(), source.size() * sizeof(DWORD));
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return measured[key] = times[times.size() / 2];
}

void BM_Memcpy(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const std::vector<DWORD> source = Photo(w, h);
    std::vector<DWORD> destination(source.size());
    for (auto _ : state) {
        std::memcpy(destination.data(), source.data(), source.size() * sizeof(DWORD));
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
}

void RunEffect(benchmark::State& state, CImageEffect& effect)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const SIZE size{w, h};
    const std::vector<DWORD> source = Photo(w, h);
    effect.Prepare(source.data(), size, 0);
    SIZE out{0, 0};
    effect.GetOutputSize(out);
    if (out.cx == 0 && out.cy == 0) out = size;
    std::vector<DWORD> destination(static_cast<std::size_t>(out.cx) * out.cy);
    const double baseline = MemcpyMs(w, h);
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        effect.Prepare(source.data(), size, 0);
        effect.Process(source.data(), size, destination.data(), out);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    const double median = times[times.size() / 2];
    state.counters["ms_median"] = median;
    state.counters["x_memcpy"] = median / baseline;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->Args({1024, 768})->Args({800, 600})->Args({256, 256})->Unit(benchmark::kMillisecond);
}

} // namespace

// Each effect at a mid setting.
#define IMAGE_EFFECT_BENCH(name, Effect, setup)      \
    void BM_##name(benchmark::State& state)          \
    {                                                \
        Effect e;                                    \
        setup;                                       \
        RunEffect(state, e);                         \
    }                                                \
    BENCHMARK(BM_##name)->Apply(Sizes)

BENCHMARK(BM_Memcpy)->Apply(Sizes);
IMAGE_EFFECT_BENCH(Gray50, CGrayEffect, e.Degree() = 50.0f);
IMAGE_EFFECT_BENCH(BrightContrast20_50, CBrightContrastEffect, (e.Light() = 20.0f, e.Contrast() = 50.0f));
IMAGE_EFFECT_BENCH(ColorChangeHue120, CColorChangeEffect, e.Hue() = 120.0f);
IMAGE_EFFECT_BENCH(Blur45deg_4, CBlurEffect, (e.direction = 45.0f, e.Degree() = 4.0f));
IMAGE_EFFECT_BENCH(Blur45deg_100, CBlurEffect, (e.direction = 45.0f, e.Degree() = 100.0f));
IMAGE_EFFECT_BENCH(Noise50, CNoiseEffect, e.Degree() = 50.0f);
IMAGE_EFFECT_BENCH(Mosaic50, CMosaicEffect, e.Degree() = 50.0f);
IMAGE_EFFECT_BENCH(Emboss50, CEmbossEffect, e.Degree() = 50.0f);
IMAGE_EFFECT_BENCH(LightStyle2_50, CLightEffect, e.Parameters().position = 50.0f);
IMAGE_EFFECT_BENCH(Flare50, CFlareEffect, e.Degree() = 50.0f);

// The vector loops' narrower builds, for processors without AVX-512 or AVX2: the figures above
// are the widest build this one offers.
#define IMAGE_EFFECT_BENCH_AT(name, build, Effect, setup) \
    void BM_##name(benchmark::State& state)               \
    {                                                     \
        Effect e;                                         \
        setup;                                            \
        LimitLoopsForTesting(build);                      \
        RunEffect(state, e);                              \
        LimitLoopsForTesting(LoopBuild::avx512);          \
    }                                                     \
    BENCHMARK(BM_##name)->Apply(Sizes)

IMAGE_EFFECT_BENCH_AT(ColorChangeHue120Avx2, LoopBuild::avx2, CColorChangeEffect, e.Hue() = 120.0f);
IMAGE_EFFECT_BENCH_AT(ColorChangeHue120Portable, LoopBuild::portable, CColorChangeEffect, e.Hue() = 120.0f);
IMAGE_EFFECT_BENCH_AT(Flare50Portable, LoopBuild::portable, CFlareEffect, e.Degree() = 50.0f);

// The transition effects at Degree 50 (Crack's Progress 50). Wipe and Color Wipe keep their mask
// between frames, so these are the per-frame costs; Ripple's includes one simulation step.
IMAGE_EFFECT_BENCH(WipeRandom10_50, CWipeFx, (e.blockSize = 10, e.edge = 50, e.Degree() = 50.0f));
IMAGE_EFFECT_BENCH(WipeClock50, CWipeFx, (e.type = CWipeFx::kClock, e.Degree() = 50.0f));
IMAGE_EFFECT_BENCH(ColorWipeHide50, CColorWipeEffect, e.Degree() = 50.0f);
IMAGE_EFFECT_BENCH(ColorWipeReplace50, CColorWipeEffect, (e.replaceColor = 1, e.Degree() = 50.0f));
IMAGE_EFFECT_BENCH(Dissolve50, CDissolveEffect, e.Degree() = 50.0f);
IMAGE_EFFECT_BENCH(Crack50, CCrackEffect, e.Degree() = 50.0f);
IMAGE_EFFECT_BENCH(Ripple50, CRippleEffect, e.Degree() = 50.0f);

namespace {

// One size-dependent build, the effect's state dropped before each.
template <class Effect>
void RunBuild(benchmark::State& state, Effect& effect, const std::function<void(Effect&)>& drop)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const std::vector<DWORD> source = Photo(w, h);
    for (auto _ : state) {
        drop(effect);
        effect.Prepare(source.data(), SIZE{w, h}, 0);
        benchmark::ClobberMemory();
    }
}

void BM_BuildRandomWipeMask10_50(benchmark::State& state)
{
    CWipeFx e;
    e.blockSize = 10;
    e.edge = 50;
    RunBuild<CWipeFx>(state, e, [](CWipeFx& w) { w.FreeMask(); });
}

void BM_BuildCrackPattern25(benchmark::State& state)
{
    CCrackEffect e;
    RunBuild<CCrackEffect>(state, e, [](CCrackEffect& c) { c.SetDirty(); });
}

void BM_RipplePrepare(benchmark::State& state)
{
    CRippleEffect e;
    RunBuild<CRippleEffect>(state, e, [](CRippleEffect& r) { r.SetDirty(); });
}

} // namespace

BENCHMARK(BM_BuildRandomWipeMask10_50)->Apply(Sizes)->Iterations(BenchIterations(5));
BENCHMARK(BM_BuildCrackPattern25)->Apply(Sizes)->Iterations(BenchIterations(5));
BENCHMARK(BM_RipplePrepare)->Apply(Sizes)->Iterations(BenchIterations(5));
