// Movie objects while the preview plays, each against FFmpeg in the same run:
// - the texture update per frame of a Movie object playing a 640 x 480 MPEG-4 AVI (the ring's
//   next picture uploaded into the object's GL texture), against `ffmpeg -i x.avi -f null -`
//   decoding time per frame;
// - GrabFrame of 100 frames of that movie, against ffmpeg extracting the same frames to raw RGB.
// The closing lines print the ratios of the medians.

#include "BenchMovie.h"
#include "BenchRenderer.h"
#include "media/MovieSource.h"
#include "model/MovieObject.h"
#include "model/Scene.h"

#include "bench/BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// Length of the generated clip and the divisor of both per-frame figures; BM_GrabFrame100 and its
// ffmpeg counterpart also need at least 100 frames in it.
constexpr int kFrames = 300;

const std::string& Movie()
{
    // The static makes the clip on the first call only; later calls return the same path, up to
    // the one in main that deletes the file.
    static const std::string path = MakeBenchMovie("vexaloom_bench_movie.avi", 640, 480, kFrames);
    return path;
}

// Holds raw timings in seconds under each key; the medians are taken only in main. A key that was
// never filled yields an empty list there, which Median turns into 0.
std::map<std::string, std::vector<double>>& Medians()
{
    static std::map<std::string, std::vector<double>> m;
    return m;
}

// Wall time of a whole shell command, process start included. A non-zero exit status gives 0
// instead of a time, and main prints no ratio against a median of 0.
double Seconds(const std::string& command)
{
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) return 0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_MovieObjectPlayback(benchmark::State& state)
{
    BenchRenderer(640, 480);
    CMovieObject movie;
    movie.SetFileName(Movie());
    CBezierPath outline;
    const RECT r{0, 0, 640, 480};
    // The outline spans the full 640 x 480 picture, so the object is drawn at the movie's own
    // size.
    outline.CreateShape(0, &r, 0.0f);
    outline.SetClosed(1);
    movie.SetOutline(outline);
    if (!movie.OnAfterLoad()) {
        state.SkipWithError("movie did not open");
        return;
    }
    movie.SetFrameRange(0, kFrames);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // PrepareTexture stands in for the first frame, so the loop runs from 1 to 299 and the
        // total is divided by 300.
        movie.PrepareTexture(0);
        for (int f = 1; f < kFrames; ++f) {
            movie.UpdateAtFrame(f);
            movie.Render();
        }
        movie.ResetTextureReady();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / kFrames;
        // The benchmark is registered with UseManualTime, so the reported time is this per-frame
        // value and not the length of the iteration.
        state.SetIterationTime(s);
        Medians()["object"].push_back(s);
    }
}
BENCHMARK(BM_MovieObjectPlayback)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(5));

void BM_FfmpegDecodeToNull(benchmark::State& state)
{
    for (auto _ : state) {
        // One decoding thread, with the decoded pictures discarded; dividing by 300 spreads
        // ffmpeg's start-up over the frames.
        const double s = Seconds("ffmpeg -v error -threads 1 -i \"" + Movie() + "\" -f null - 2>/dev/null") / kFrames;
        state.SetIterationTime(s);
        Medians()["ffmpeg null"].push_back(s);
    }
}
BENCHMARK(BM_FfmpegDecodeToNull)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(5));

void BM_GrabFrame100(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<DWORD*> frames(100, nullptr);
        int count = 100;
        RECT clip{0, 0, 640, 480};
        const auto start = std::chrono::steady_clock::now();
        GrabFrame(Movie(), 0, count, 1, frames.data(), clip, nullptr, nullptr);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Released after the clock has been read, so freeing the 100 pictures is not part of the
        // figure.
        FreeFrame(frames.data(), 100);
        state.SetIterationTime(s);
        Medians()["grab"].push_back(s);
    }
}
BENCHMARK(BM_GrabFrame100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(5));

void BM_FfmpegExtract100(benchmark::State& state)
{
    for (auto _ : state) {
        // bgra has 4 bytes per pixel, like the DWORD pictures of GrabFrame: 640 x 480 x 4 =
        // 1,228,800 bytes a frame. The time is for all 100 frames, undivided, as in
        // BM_GrabFrame100.
        const double s = Seconds("ffmpeg -v error -threads 1 -i \"" + Movie() +
                                 "\" -frames:v 100 -f rawvideo -pix_fmt bgra - > /dev/null 2>&1");
        state.SetIterationTime(s);
        Medians()["ffmpeg extract"].push_back(s);
    }
}
BENCHMARK(BM_FfmpegExtract100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(5));

// Sorts its own copy, so the stored order stays. An even count gives the upper middle value: 1, 2,
// 3, 4 gives 3.
double Median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    auto& m = Medians();
    const double object = Median(m["object"]), null = Median(m["ffmpeg null"]);
    const double grab = Median(m["grab"]), extract = Median(m["ffmpeg extract"]);
    if (null > 0) std::printf("Movie object texture update / ffmpeg decode per frame: %.2f (%.3f ms vs %.3f ms)\n", object / null, object * 1e3, null * 1e3);
    if (extract > 0) std::printf("GrabFrame 100 / ffmpeg extract 100: %.2f (%.1f ms vs %.1f ms)\n", grab / extract, grab * 1e3, extract * 1e3);
    std::filesystem::remove(Movie());
    return 0;
}
