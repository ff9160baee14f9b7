// The thumbnail strip catching up after an edit that touched every frame, against the GIF
// export's preparation of the same frames (render at full size, changed rectangles, colour
// reduction), which the user sees take a third of a second for 13 frames: 13 frames of
// 240 x 180, a backdrop square with a grey effect over all of them and one square a frame
// walking across. The strip's catch-up renders every stale thumbnail in idle slices
// (RenderStaleThumbnails); here the slices run back to back, which is what the program does
// while the user waits. The last benchmark prints the ratio of the two medians.

#include "BenchSquare.h"
#include "BenchStripScene.h"
#include "imagefx/GrayEffect.h"
#include "model/Curver.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/FrameThumbnails.h"
#include "model/Scene.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kW = 240, kH = 180, kFrames = 13;

std::map<std::string, std::vector<double>> g_ms;

double Median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::unique_ptr<CCurver> Square(float x, float y, float half, int first, int end)
{
    auto c = BenchSquare(x, y, half);
    c->SetFrameRange(first, end);
    return c;
}

CFrameList& Frames()
{
    static CFrameList* frames = [] {
        CScene& s = BenchStripScene(kW, kH, 1024, 768);
        // The list of a project without a canvas window, as the export of a loaded project sees it.
        static CFrameList list(s);
        list.SetFrameCount(kFrames, 0, 0);
        auto backdrop = Square(kW / 2.0f, kH / 2.0f, 70.0f, 0, kFrames);
        backdrop->SetImageEffect(std::make_unique<CGrayEffect>());
        s.AddObject(std::move(backdrop));
        for (int i = 0; i < kFrames; ++i) s.AddObject(Square(20.0f + 15.0f * i, 40.0f + 8.0f * i, 16.0f, i, i + 1));
        return &list;
    }();
    return *frames;
}

template <class F>
void Timed(benchmark::State& state, const char* name, F&& run)
{
    CFrameList& frames = Frames();
    for (auto _ : state) {
        frames.InvalidateRange(0, frames.GetCount());
        const auto start = std::chrono::steady_clock::now();
        run(frames);
        g_ms[name].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_StripCatchesUp13(benchmark::State& state)
{
    Timed(state, "strip", [](CFrameList& frames) {
        while (RenderStaleThumbnails(frames, [] { return true; }) > 0) {
        }
    });
}
BENCHMARK(BM_StripCatchesUp13)->Unit(benchmark::kMillisecond);

void BM_ExportPreparation13(benchmark::State& state)
{
    Timed(state, "export", [](CFrameList& frames) {
        auto prepared = frames.PrepareFramesForExport(0, 0, 1);
        benchmark::DoNotOptimize(prepared);
    });
}
BENCHMARK(BM_ExportPreparation13)->Unit(benchmark::kMillisecond);

void BM_Report(benchmark::State& state)
{
    for (auto _ : state) {
    }
    const double strip = Median(g_ms["strip"]), exported = Median(g_ms["export"]);
    std::printf("\n13 frames of %d x %d: whole strip %.1f ms, export preparation %.1f ms, strip / export = %.2f\n", kW, kH,
                strip, exported, exported > 0 ? strip / exported : 0.0);
    // The objects go before the renderer that holds their display lists.
    GetScene().DeleteAllObjects();
}
BENCHMARK(BM_Report)->Iterations(1);

}  // namespace
