// Insert Movie of a 100-frame 320 x 240 movie into a one-frame project, up to the frames' new
// thumbnails (decode, one painter per frame, the frames rendered), against decoding the same
// 100 frames alone in the same run.

#include "BenchMovie.h"
#include "BenchRenderer.h"
#include "geometry/CanvasWindow.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "platform/DeCode.h"
#include "platform/Messages.h"
#include "platform/Wnd.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kFrames = 100;

const std::string& Movie()
{
    static const std::string path = MakeBenchMovie("vexaloom_bench_insert.avi", 320, 240, kFrames);
    return path;
}

// The program's scene on a canvas window, as the running program has it.
struct InsertProject {
    CWnd canvas;
    InsertProject()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        BenchRenderer(320, 240);
        canvas.CreateEx(0, "AfxWnd", "Bench", WS_OVERLAPPED, 0, 0, 900, 600, nullptr, 0);
        SetCanvasWnd(&canvas);
        GetScene().Initialize(&canvas);
        GetScene().SetCanvasSize(320, 240);
        PumpWaitingMessages();
    }
    ~InsertProject()
    {
        std::fflush(nullptr);
        std::_Exit(0);
    }
};

InsertProject& TheProject()
{
    static InsertProject project;
    return project;
}

void BM_InsertMovie100(benchmark::State& state)
{
    TheProject();
    // The movie is made (by ffmpeg) before the clock starts: a first insert in a fresh process
    // is timed, not the making of its file.
    const std::string& movie = Movie();
    CScene& scene = GetScene();
    for (auto _ : state) {
        state.PauseTiming();
        scene.ResetProject(0);
        PumpWaitingMessages();
        state.ResumeTiming();
        if (!scene.ImportMovieFile(movie, true)) state.SkipWithError("the movie was not inserted");
        PumpWaitingMessages();
    }
    state.counters["frames"] = scene.GetFrameList()->GetCount();
}
BENCHMARK(BM_InsertMovie100)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: the same frames decoded, nothing else.
void BM_DecodeMovie100Baseline(benchmark::State& state)
{
    TheProject();
    for (auto _ : state) {
        std::unique_ptr<CDeCode> decoder(CreateAVIDeCode());
        if (!decoder || !decoder->Open(Movie().c_str())) {
            state.SkipWithError("no decoder");
            return;
        }
        for (int k = 0; k < kFrames; ++k) benchmark::DoNotOptimize(decoder->GoToFrame(k, nullptr));
    }
}
BENCHMARK(BM_DecodeMovie100Baseline)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
