// What the user waits for after Insert movie in the running program (started headless, as the
// shell tests start it): a 30-frame 320 x 240 movie inserted into a one-frame project of the same
// size, timed from the menu command (its file dialog answered at once) until every frame's
// thumbnail is rendered and the thumbnail strip has painted it: the decode, one painter per
// frame, the frames marked stale and the strip catching up in the program's own message loop
// (idle calls included). Then the same for Undo of the insert, until the strip shows the one
// frame left.
//
// Baseline, in the same run: the GIF export's preparation of the same 30 frames (each rendered
// at full size, its changed rectangle and its colour reduction), which the user sees as the
// cost of "the same frames". Counters: median_ms, export_ms, x_export (median_ms / export_ms).

#include "BenchTiming.h"
#include "BenchMovie.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "platform/ModalScript.h"
#include "shell/AppCommands.h"
#include "shell/tests/CanvasProgramRun.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kW = 320, kH = 240, kFrames = 30;


const std::string& Movie()
{
    static const std::string path = MakeBenchMovie("vexaloom_bench_insert30.avi", kW, kH, kFrames);
    return path;
}

struct Program {
    std::unique_ptr<CanvasProgramRun> run;
    Program()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        Movie();  // made by ffmpeg before any clock starts
        run = std::make_unique<CanvasProgramRun>(kW, kH);
    }
    // The window layer's per-thread state goes before the statics at exit: the figures are out,
    // the process ends here.
    ~Program()
    {
        std::fflush(nullptr);
        std::_Exit(0);
    }
};

Program& TheProgram()
{
    static Program program;
    return program;
}

// Every thumbnail rendered and the strip painted with it.
bool StripCaughtUp()
{
    CFrameList* frames = GetScene().GetFrameList();
    if (!frames) return false;
    for (int i = 0; i < frames->GetCount(); ++i)
        if (frames->GetAt(i)->thumbnailStale) return false;
    CWnd* strip = GetThumbnailStripWindow();
    return !strip || !strip->GetUpdateRect(nullptr);
}

// The program's message loop (CWinApp::Run's steps: idle calls while nothing waits, then the
// next message through PreTranslateMessage and DispatchMessage) until `done` holds at an idle
// point; false after 30 s.
bool RunProgramUntil(CWinApp& app, const std::function<bool()>& done)
{
    const auto end = BenchClock::now() + std::chrono::seconds(30);
    MSG msg;
    for (;;) {
        LONG idle = 0;
        while (!::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) && app.OnIdle(idle++)) {
        }
        if (!::PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) && done()) return true;
        if (BenchClock::now() > end || !::GetMessage(&msg, nullptr, 0, 0)) return false;
        if (!app.PreTranslateMessage(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
}

std::vector<double> g_insert, g_undo, g_export;

void Report(benchmark::State& state, const std::vector<double>& times)
{
    state.counters["median_ms"] = BenchMedian(times);
    state.counters["export_ms"] = BenchMedian(g_export);
    state.counters["x_export"] = BenchMedian(g_export) > 0 ? BenchMedian(times) / BenchMedian(g_export) : 0.0;
}

// One insert (and, with `undo`, its undo) from a fresh one-frame project; the timed part's
// milliseconds go into `into`.
bool InsertOnce(CVexaloomApp& app, bool undo, std::vector<double>& into)
{
    EmptyTheStartingProject();
    if (!RunProgramUntil(app, StripCaughtUp)) return false;
    ModalAnswer answer;
    answer.result = IDOK;
    answer.files = {Movie()};
    CModalScript::Push(ModalKind::FileDialog, answer);
    auto t0 = BenchClock::now();
    app.m_pMainWnd->PostMessage(WM_COMMAND, ID_INSERT_MOVIE, 0);
    if (!RunProgramUntil(app, [] { return GetScene().GetFrameList()->GetCount() == kFrames && StripCaughtUp(); })) return false;
    if (!undo) {
        into.push_back(BenchMs(t0, BenchClock::now()));
        return true;
    }
    t0 = BenchClock::now();
    app.m_pMainWnd->PostMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
    if (!RunProgramUntil(app, [] { return GetScene().GetFrameList()->GetCount() == 1 && StripCaughtUp(); })) return false;
    into.push_back(BenchMs(t0, BenchClock::now()));
    return true;
}

void BM_ExportOfTheSameFramesBaseline(benchmark::State& state)
{
    Program& program = TheProgram();
    if (!program.run->started) {
        state.SkipWithError("the program did not start");
        return;
    }
    std::vector<double> ignored;
    if (!InsertOnce(*program.run->app, false, ignored)) {
        state.SkipWithError("the movie was not inserted");
        return;
    }
    CFrameList& frames = *GetScene().GetFrameList();
    for (auto _ : state) {
        frames.InvalidateRange(0, frames.GetCount());
        const auto t0 = BenchClock::now();
        benchmark::DoNotOptimize(frames.PrepareFramesForExport(0, 0, 1));
        g_export.push_back(BenchMs(t0, BenchClock::now()));
    }
    // The export left the thumbnails stale too: the next benchmark starts from a caught-up strip.
    RunProgramUntil(*program.run->app, StripCaughtUp);
    state.counters["export_ms"] = BenchMedian(g_export);
}
BENCHMARK(BM_ExportOfTheSameFramesBaseline)->Unit(benchmark::kMillisecond)->Iterations(5);

// Inserts (and with `undo` undoes) in every iteration; the times go into `times`.
void TimeInserts(benchmark::State& state, bool undo, std::vector<double>& times)
{
    Program& program = TheProgram();
    for (auto _ : state)
        if (!program.run->started || !InsertOnce(*program.run->app, undo, times)) {
            state.SkipWithError("the movie was not inserted or undone, or the strip never caught up");
            return;
        }
    Report(state, times);
}

void BM_InsertMovie30UntilTheStripShowsIt(benchmark::State& state) { TimeInserts(state, false, g_insert); }
BENCHMARK(BM_InsertMovie30UntilTheStripShowsIt)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_UndoInsertUntilTheStripShowsIt(benchmark::State& state) { TimeInserts(state, true, g_undo); }
BENCHMARK(BM_UndoInsertUntilTheStripShowsIt)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
