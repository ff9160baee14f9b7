// The download preview's picture: composing a 1024 x 768 reduced frame into the preview's
// 32-bit picture runs on every scroll and redraw. Baseline: a memcpy of the same 32-bit size.

#include "gif/DibImage.h"
#include "gif/PreviewImageCtrl.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int kW = 1024;
constexpr int kH = 768;

void BM_MemcpyBaseline(benchmark::State& state)
{
    std::vector<DWORD> source(static_cast<std::size_t>(kW) * kH, 0x11223344), dest(source.size());
    for (auto _ : state) {
        std::memcpy(dest.data(), source.data(), source.size() * 4);
        benchmark::DoNotOptimize(dest.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(source.size()) * 4);
}
BENCHMARK(BM_MemcpyBaseline);

void BM_ComposeReducedFrame(benchmark::State& state)
{
    CDibImage image(kW, kH, 8, 0);
    std::vector<DWORD> palette(256);
    for (int i = 0; i < 256; ++i) palette[static_cast<std::size_t>(i)] = static_cast<DWORD>(i * 0x010203);
    image.SetPalette(palette.data(), 256);
    for (int y = 0; y < kH; ++y) {
        BYTE* row = image.GetBits(y);
        for (int x = 0; x < kW; ++x) row[x] = static_cast<BYTE>(x ^ y);
    }
    std::vector<DWORD> dest(static_cast<std::size_t>(kW) * kH);
    const RECT canvas{0, 0, kW, kH};
    for (auto _ : state) {
        ComposeReducedFrame(image, dest.data(), canvas, canvas, kW, 0xFF000000);
        benchmark::DoNotOptimize(dest.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(dest.size()) * 4);
}
BENCHMARK(BM_ComposeReducedFrame);

}  // namespace
