// The lossless Flash export's compression: 60 reduced frames of 640 x 480 (a photo-like pan, so
// zlib has real work) turned into the movie's lossless bitmaps as the export does, frames
// compressed on the frame pool and taken in order. The baseline is the same work on one thread,
// in the same run; the pool's "vs_one_thread" counter is that baseline's time over its own.

#include "../gif/tests/SyntheticFrames.h"
#include "gif/DibImage.h"
#include "gif/FramePool.h"
#include "gif/SwfExport.h"

#include "bench/BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

// The smoke run of the test build compresses a few small frames.
const int kWidth = BenchSize(640, 160), kHeight = BenchSize(480, 120), kFrames = BenchSize(60, 6);

// Each frame's pixels cut to a 3-3-2 palette: cheap to make and as busy as a reduced photo.
const std::vector<std::unique_ptr<CDibImage>>& Frames()
{
    static const std::vector<std::unique_ptr<CDibImage>> frames = [] {
        std::vector<std::unique_ptr<CDibImage>> out;
        std::vector<DWORD> pixels(static_cast<std::size_t>(kWidth) * kHeight);
        for (int f = 0; f < kFrames; ++f) {
            synth::PhotoPan(pixels.data(), kWidth, kHeight, f);
            auto image = std::make_unique<CDibImage>();
            image->Create(kWidth, kHeight, 8, 0, 256);
            for (int i = 0; i < 256; ++i)
                image->SetPaletteColor(i, static_cast<BYTE>((i >> 5) * 36), static_cast<BYTE>(((i >> 2) & 7) * 36),
                                       static_cast<BYTE>((i & 3) * 85));
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    const DWORD p = pixels[static_cast<std::size_t>(y) * kWidth + x];
                    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
                    image->SetPixelIndex(x, y, static_cast<BYTE>((r >> 5) << 5 | (g >> 5) << 2 | (b >> 6)));
                }
            out.push_back(std::move(image));
        }
        return out;
    }();
    return frames;
}

double Compress(int threads)
{
    const auto& frames = Frames();
    std::vector<std::vector<BYTE>> data(frames.size());
    std::size_t bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    RunFramesInOrder(
        kFrames, [&](int i) { CreateSwfLosslessBitmap(*frames[static_cast<std::size_t>(i)], data[static_cast<std::size_t>(i)]); },
        [&](int i) { bytes += data[static_cast<std::size_t>(i)].size(); }, [] { return false; }, threads);
    benchmark::DoNotOptimize(bytes);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double g_oneThread = 0;

void BM_SwfLosslessOneThread(benchmark::State& state)
{
    Frames();
    double total = 0;
    for (auto _ : state) total += Compress(1);
    g_oneThread = total / static_cast<double>(state.iterations());
    state.counters["frames_per_s"] = kFrames / g_oneThread;
}

void BM_SwfLosslessPool(benchmark::State& state)
{
    Frames();
    double total = 0;
    for (auto _ : state) total += Compress(0);
    const double each = total / static_cast<double>(state.iterations());
    state.counters["frames_per_s"] = kFrames / each;
    state.counters["threads"] = FramePoolThreads();
    if (g_oneThread > 0) state.counters["vs_one_thread"] = g_oneThread / each;
}

}  // namespace

BENCHMARK(BM_SwfLosslessOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SwfLosslessPool)->Unit(benchmark::kMillisecond)->UseRealTime();
