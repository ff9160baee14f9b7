// Apply of each procedural texture at its defaults on a mid-grey image, as a fill rebuild pays it
// for every animated object, against a memcpy of the same bytes in the same run (x_memcpy).
// Scratch's figure includes its drawing and read-back through the renderer's off-screen target.

#include "BenchRenderer.h"
#include "geometry/ArgbImage.h"
#include "geometry/GLRenderer.h"
#include "paint/TextureEffectRegistry.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

CGLRenderer& Renderer() { return BenchRenderer(1024, 768); }

// args: registry index (1 to 6), width, height.
void BM_TextureApply(benchmark::State& state)
{
    Renderer();
    const int w = static_cast<int>(state.range(1)), h = static_cast<int>(state.range(2));
    std::unique_ptr<CTextureEffect> effect = GetTextureEffectRegistry().CreateAt(static_cast<int>(state.range(0)));
    state.SetLabel(GetTextureEffectRegistry().GetName(static_cast<int>(state.range(0))));
    CArgbImage image;
    image.Create(RECT{0, 0, w, h});
    image.Fill(0xFF808080u);
    effect->Apply(image);  // first-use work (noise and count tables) stays out of the timing
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        effect->Apply(image);
        benchmark::DoNotOptimize(image.pixels);
    }
    const double texture = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::vector<DWORD> copy(image.PixelCount());
    const auto baseStart = std::chrono::steady_clock::now();
    for (int64_t k = 0; k < state.iterations(); ++k) {
        std::memcpy(copy.data(), image.pixels, copy.size() * sizeof(DWORD));
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    const double base = std::chrono::duration<double>(std::chrono::steady_clock::now() - baseStart).count();
    const double n = static_cast<double>(state.iterations());
    state.counters["ms_per_image"] = n > 0 ? texture * 1000.0 / n : 0.0;
    state.counters["x_memcpy"] = base > 0.0 ? texture / base : 0.0;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int index = 1; index <= 6; ++index) {
        b->Args({index, 256, 256});
        b->Args({index, 1024, 768});
    }
    b->ArgNames({"texture", "w", "h"});
    b->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_TextureApply)->Apply(Sizes);
