// The size and the encoding time of a flat cartoon (100 frames of 640 x 480, six colours, shapes
// moving over a plain background) exported with all that the frame optimisation offers: one
// global palette, frame rectangles cut to the changed area, disposal 1 and transparency for the
// pixels that repeat the frame before.
//
//   ours:      EncodeFrames of the reduced, cropped frames (each frame with repeated pixels is
//              compressed with and without them made transparent, the shorter kept);
//   baseline:  the same frames encoded as whole pictures without transparency, in the same run;
//   gifsicle:  gifsicle -O3 given our file (a process; what it takes off is what the frame
//              optimisation left in).
//
// The last benchmark prints the bytes and the ratios: ours / gifsicle -O3 of ours, and the time
// of ours against the whole-frame baseline.

#include "../gif/tests/SyntheticFrames.h"
#include "geometry/ArgbImage.h"
#include "gif/GifImage.h"
#include "gif/GlobalPalette.h"
#include "gif/MemoryStream.h"
#include "gif/QuantizeFrame.h"

#include "ScratchDir.h"

#include "bench/BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kW = 640;
constexpr int kH = 480;
constexpr int kFrames = 100;

struct Reduced {
    std::vector<std::unique_ptr<CDibImage>> images;
    std::vector<CDibImage*> pointers;
};

std::map<std::string, std::size_t> g_bytes;
std::map<std::string, double> g_seconds;

// The frames reduced as the export reduces them: the global palette cut over all frames with
// room for the transparent key, each frame cropped to its rectangle (or whole).
const Reduced& Frames(bool optimised)
{
    static std::map<bool, Reduced> cache;
    auto it = cache.find(optimised);
    if (it != cache.end()) return it->second;
    std::vector<std::vector<DWORD>> pictures(kFrames, std::vector<DWORD>(static_cast<std::size_t>(kW) * kH));
    for (int i = 0; i < kFrames; ++i) synth::Cartoon(pictures[static_cast<std::size_t>(i)].data(), kW, kH, i);
    std::vector<PixelSpan> spans;
    for (const auto& p : pictures) spans.push_back(PixelSpan{p.data(), p.size()});
    DWORD colours[256] = {};
    const int count = CutGlobalPalette(spans, 256, optimised, 0, colours);
    CPaletteData palette;
    palette.SetColors(colours, count);
    FrameQuantizeSettings settings;
    settings.perFramePalettes = false;
    Reduced out;
    CArgbImage now, before;
    for (int i = 0; i < kFrames; ++i) {
        FrameQuantizeInfo info;
        info.delay = 4;
        info.disposal = optimised ? 1 : 2;
        info.transparent = optimised;
        if (optimised && i > 0) {
            now.pixels = pictures[static_cast<std::size_t>(i)].data();
            now.rect = RECT{0, 0, kW, kH};
            before.pixels = pictures[static_cast<std::size_t>(i - 1)].data();
            before.rect = RECT{0, 0, kW, kH};
            info.frameRect = now.GetChangedRect(before);
        }
        out.images.push_back(QuantizeFramePixels(info, settings, pictures[static_cast<std::size_t>(i)].data(), kW, kH, 256,
                                                 0, &palette));
        out.pointers.push_back(out.images.back().get());
    }
    now.Reset();
    before.Reset();
    return cache.emplace(optimised, std::move(out)).first->second;
}

std::string Path(const char* name) { return BenchScratchDir() + "/" + name; }

void Encode(benchmark::State& state, bool optimised, const char* key)
{
    const Reduced& frames = Frames(optimised);
    std::size_t size = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        CGifImage gif;
        gif.SetLoops(0);
        CMemoryStream out;
        gif.EncodeFrames(&out, frames.pointers.data(), kFrames, false);
        size = out.Data().size();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        g_seconds[key] = g_seconds.count(key) ? std::min(g_seconds[key], s) : s;
        if (optimised) std::ofstream(Path("cartoon.gif"), std::ios::binary).write(reinterpret_cast<const char*>(out.Data().data()),
                                                                                   static_cast<std::streamsize>(size));
    }
    g_bytes[key] = size;
    state.counters["gif_bytes"] = static_cast<double>(size);
}

void BM_WholeFramesBaseline(benchmark::State& state) { Encode(state, false, "whole"); }
BENCHMARK(BM_WholeFramesBaseline)->Unit(benchmark::kMillisecond);

void BM_OptimisedFrames(benchmark::State& state) { Encode(state, true, "ours"); }
BENCHMARK(BM_OptimisedFrames)->Unit(benchmark::kMillisecond);

void BM_GifsicleO3OfOurs(benchmark::State& state)
{
    if (!std::filesystem::exists(Path("cartoon.gif"))) {
        state.SkipWithError("our file is missing");
        return;
    }
    const std::string command = "gifsicle -O3 '" + Path("cartoon.gif") + "' -o '" + Path("cartoon-O3.gif") + "' >/dev/null 2>&1";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("gifsicle failed");
            return;
        }
    g_bytes["gifsicle"] = std::filesystem::file_size(Path("cartoon-O3.gif"));
    state.counters["gif_bytes"] = static_cast<double>(g_bytes["gifsicle"]);
    std::printf("\nFlat cartoon, %d frames of %d x %d:\n"
                "  whole frames %zu bytes, ours %zu bytes, gifsicle -O3 of ours %zu bytes: ours / gifsicle %.3f\n"
                "  encoding: ours %.1f ms, whole frames %.1f ms (best of the runs): ratio %.2f\n",
                kFrames, kW, kH, g_bytes["whole"], g_bytes["ours"], g_bytes["gifsicle"],
                g_bytes["gifsicle"] ? static_cast<double>(g_bytes["ours"]) / static_cast<double>(g_bytes["gifsicle"]) : 0.0,
                g_seconds["ours"] * 1e3, g_seconds["whole"] * 1e3,
                g_seconds["whole"] > 0 ? g_seconds["ours"] / g_seconds["whole"] : 0.0);
}
BENCHMARK(BM_GifsicleO3OfOurs)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(1));

}  // namespace
