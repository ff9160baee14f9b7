// What every drag step of the colour pickers redraws: the HSV field rebuilt at 256 x 256 (each
// colour change moves its fixed coordinate) and the ramp editor's ramp at 300 x 40 (each stop
// drag). The baseline in the same run fills the same buffer with one colour; the ratios and
// whether a step fits a 16 ms frame are read from the times.

#include "geometry/ArgbImage.h"
#include "paint/Gradient.h"
#include "panels/ColorPalCtrl.h"
#include "panels/VaryColorBar.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

void BM_FillOneColour(benchmark::State& state)
{
    CArgbImage image;
    image.Create(RECT{0, 0, static_cast<LONG>(state.range(0)), static_cast<LONG>(state.range(1))});
    DWORD colour = 0xFF102030;
    for (auto _ : state) {
        std::fill(image.pixels, image.pixels + image.PixelCount(), colour++);
        benchmark::DoNotOptimize(image.pixels);
    }
}

void BM_FieldRebuild(benchmark::State& state)
{
    CArgbImage image;
    float fixed = 0.5f;
    for (auto _ : state) {
        CColorPalCtrl::BuildPixels(kPalHueSaturation, fixed, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), image);
        fixed = fixed > 0.9f ? 0.1f : fixed + 0.01f;
        benchmark::DoNotOptimize(image.pixels);
    }
}

void BM_RampRepaint(benchmark::State& state)
{
    CArgbImage image;
    CGradient ramp;
    for (auto _ : state) {
        CVaryColorBar::RenderRampPixels(ramp, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), image);
        ramp.positions[2] = ramp.positions[2] > 0.7f ? 0.3f : ramp.positions[2] + 0.01f;
        benchmark::DoNotOptimize(image.pixels);
    }
}

}  // namespace

BENCHMARK(BM_FillOneColour)->Args({256, 256})->Args({300, 40})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FieldRebuild)->Args({256, 256})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RampRepaint)->Args({300, 40})->Unit(benchmark::kMicrosecond);
