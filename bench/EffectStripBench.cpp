// The thumbnail strip catching up on a long project after a frame command (a duplication or a
// deletion marks every frame of the objects behind it stale, and the strip draws every stale
// thumbnail at once): 300 frames of a 1083 x 1064 canvas, three 256 x 256 squares over all of
// them and one small square a frame. The squares carry, in turn, no effect (the named
// baseline), a grey (kept from thumbnail to thumbnail while nothing it reads changes) and the
// same grey run again for every thumbnail (how every image effect ran before). The last
// benchmark prints the ratios of the medians to the baseline's.

#include "BenchSmoke.h"
#include "BenchSquare.h"
#include "BenchStripScene.h"
#include "BenchTiming.h"
#include "imagefx/GrayEffect.h"
#include "model/Curver.h"
#include "model/FrameList.h"
#include "model/FrameThumbnails.h"
#include "model/Scene.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr int kW = 1083, kH = 1064, kSquares = 3;

int Frames() { return BenchSize(300, 6); }

// The grey of the program, run again at every drawing as if it kept state of its own.
class CGrayEveryRun : public CGrayEffect {
public:
    bool OutputFollowsParams() const override { return false; }
};

std::map<std::string, std::vector<double>> g_ms;

CFrameList& List()
{
    static CFrameList* frames = [] {
        CScene& s = BenchStripScene(kW, kH, 1280, 1100);
        static CFrameList list(s);
        list.SetFrameCount(Frames(), 0, 0);
        for (int k = 0; k < kSquares; ++k) {
            auto square = BenchSquare(200.0f + 300.0f * k, 300.0f + 200.0f * k, 128.0f);
            square->SetFrameRange(0, Frames());
            s.AddObject(std::move(square));
        }
        for (int i = 0; i < Frames(); ++i) {
            auto square = BenchSquare(20.0f + 3.0f * i, 40.0f + 2.0f * i, 16.0f);
            square->SetFrameRange(i, i + 1);
            s.AddObject(std::move(square));
        }
        return &list;
    }();
    return *frames;
}

template <class Effect>
std::unique_ptr<CImageEffect> MakeEffect()
{
    if constexpr (std::is_void_v<Effect>) {
        return nullptr;
    } else {
        auto effect = std::make_unique<Effect>();
        effect->Degree() = 60.0f;
        return effect;
    }
}

template <class Effect>
void StripCatchesUp(benchmark::State& state, const char* name)
{
    CFrameList& frames = List();
    CScene& s = GetScene();
    for (int k = 0; k < kSquares; ++k)
        s.GetObjectAt(k)->SetImageEffect(MakeEffect<Effect>());
    for (auto _ : state) {
        frames.InvalidateRange(0, frames.GetCount());
        const auto start = BenchClock::now();
        while (RenderStaleThumbnails(frames, [] { return true; }) > 0) {
        }
        g_ms[name].push_back(BenchMs(start, BenchClock::now()));
    }
    state.SetItemsProcessed(state.iterations() * frames.GetCount());
}

void BM_StripPlain(benchmark::State& state) { StripCatchesUp<void>(state, "plain"); }
BENCHMARK(BM_StripPlain)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(5));

void BM_StripGrayKept(benchmark::State& state) { StripCatchesUp<CGrayEffect>(state, "kept"); }
BENCHMARK(BM_StripGrayKept)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(5));

void BM_StripGrayEveryRun(benchmark::State& state) { StripCatchesUp<CGrayEveryRun>(state, "every"); }
BENCHMARK(BM_StripGrayEveryRun)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(5));

void BM_Report(benchmark::State& state)
{
    for (auto _ : state) {
    }
    const double plain = BenchMedian(g_ms["plain"]), kept = BenchMedian(g_ms["kept"]), every = BenchMedian(g_ms["every"]);
    std::printf("\n%d thumbnails of %d x %d, %d grey squares of 256 x 256: no effect %.1f ms, grey kept %.1f ms (%.2f x no "
                "effect), grey run for every thumbnail %.1f ms (%.2f x no effect)\n",
                Frames(), kW, kH, kSquares, plain, kept, plain > 0 ? kept / plain : 0.0, every, plain > 0 ? every / plain : 0.0);
    // The objects go before the renderer that holds their display lists.
    GetScene().DeleteAllObjects();
}
BENCHMARK(BM_Report)->Iterations(1);

}  // namespace
