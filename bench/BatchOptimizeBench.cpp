// Batch GIF optimisation against gifsicle -O3 on the same inputs, in the same run: a set of
// GIF files made by ImageMagick and FFmpeg (an unoptimised animation, a sprite with disposal 2,
// a photo-like animation of many colours, FFmpeg's palettegen output), each re-optimised by
// OptimizeGifFile at the dialog's defaults and by gifsicle -O3. gifsicle runs as a process, so
// the start-up of a 1 x 1 GIF is timed apart. The last benchmark prints the wall-time ratio
// (gifsicle's time / ours) and the size ratio (our bytes / gifsicle's bytes).

#include "gif/BatchOptimize.h"

#include "ScratchDir.h"

#include "bench/BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The benchmarks hand their results to one another through these globals. Inputs() makes the GIF
// set on first need, each timed benchmark leaves its best pass here, and BM_Summary turns the
// figures into ratios. The summary therefore has to run after the other three. A time of 0 means
// that nothing has been measured yet.
std::vector<std::string> g_inputs;
double g_oursSeconds = 0, g_gifsicleSeconds = 0, g_startupSeconds = 0;
std::uintmax_t g_oursBytes = 0, g_gifsicleBytes = 0, g_inputBytes = 0;

// The tools' own output is discarded, so a failure shows only as the message printed here. It
// doesn't stop the run.
void Run(const std::string& command)
{
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
}

// Builds the set on the first call and returns the filled list afterwards, so the benchmarks
// compare identical files. An empty list doesn't count as built.
const std::vector<std::string>& Inputs()
{
    if (!g_inputs.empty()) return g_inputs;
    const std::string d = BenchScratchDir() + "/in";
    fs::create_directories(d);
    // This plasma has no seed, so the file can differ from run to run, but both optimisers still
    // read the same one.
    Run("convert -delay 8 -size 200x150 xc:red \\( -size 200x150 plasma:fractal -blur 0x2 \\) -delay 8 "
        "\\( -size 200x150 xc:blue -fill yellow -draw 'circle 100,75 100,20' \\) -loop 0 " + d + "/plain.gif");
    Run("convert -dispose background -delay 5 -size 160x120 \\( xc:none -fill red -draw 'circle 30,30 30,10' \\) "
        "\\( xc:none -fill red -draw 'circle 80,50 80,30' \\) \\( xc:none -fill blue -draw 'circle 120,80 120,60' \\) "
        "-loop 0 " + d + "/sprite.gif");
    Run("convert -delay 4 -size 240x180 -seed 7 plasma:red-blue plasma:green-yellow plasma:white-black "
        "plasma:orange-purple -loop 0 " + d + "/photo.gif");
    // The stream is split because palettegen must see every frame before paletteuse can map the
    // other copy. The quotes keep the brackets and semicolons from the shell.
    Run("ffmpeg -nostdin -v error -f lavfi -i testsrc=size=240x160:rate=10:duration=2 -filter_complex "
        "'[0]split[a][b];[a]palettegen[p];[b][p]paletteuse' -y " + d + "/ffmpeg.gif");
    Run("convert -size 1x1 xc:red " + d + "/tiny.gif");
    // tiny.gif stays off the list because it serves only the start-up timing. An input whose tool
    // failed to make it is left out.
    for (const char* name : {"plain", "sprite", "photo", "ffmpeg"}) {
        const std::string path = d + "/" + name + ".gif";
        if (fs::exists(path)) {
            g_inputs.push_back(path);
            g_inputBytes += fs::file_size(path);
        }
    }
    return g_inputs;
}

double Seconds(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Runs optimise(input, target) over the whole set each iteration; keeps the best time and the
// bytes written.
void TimeSet(benchmark::State& state, const char* folder, double& best, std::uintmax_t& bytes,
             const std::function<void(const std::string&, const std::string&)>& optimise)
{
    const auto& inputs = Inputs();
    const std::string out = BenchScratchDir() + "/" + folder;
    fs::create_directories(out);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // Reset on each pass, so the total left behind is that of one pass over the set, not the
        // sum of all iterations.
        bytes = 0;
        for (const std::string& in : inputs) {
            const std::string target = out + "/" + fs::path(in).filename().string();
            optimise(in, target);
            // This overload of file_size throws when the file is missing, so optimise must have
            // written target by now.
            bytes += fs::file_size(target);
        }
        const double s = Seconds(t0);
        // The first pass replaces the 0; later ones can only lower it: 0, then 42 ms, 40 ms and 45
        // ms leave 40 ms.
        best = best == 0 ? s : std::min(best, s);
        state.SetIterationTime(s);
    }
}

void BM_OptimizeGifFile(benchmark::State& state)
{
    TimeSet(state, "ours", g_oursSeconds, g_oursBytes,
            [](const std::string& in, const std::string& target) { OptimizeGifFile(in, target, CBatchOptions{}); });
}
BENCHMARK(BM_OptimizeGifFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(5));

void BM_GifsicleO3(benchmark::State& state)
{
    TimeSet(state, "gifsicle", g_gifsicleSeconds, g_gifsicleBytes, [](const std::string& in, const std::string& target) {
        Run("gifsicle -O3 '" + in + "' -o '" + target + "'");
    });
}
BENCHMARK(BM_GifsicleO3)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(5));

void BM_GifsicleStartup(benchmark::State& state)
{
    // Called before the loop so that tiny.gif exists and making the inputs isn't timed.
    Inputs();
    const std::string tiny = BenchScratchDir() + "/in/tiny.gif";
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // One start per input, matching the process count of a BM_GifsicleO3 pass: four inputs
        // give four starts. This lets the summary subtract the two times directly.
        for (std::size_t i = 0; i < Inputs().size(); ++i) Run("gifsicle -O3 '" + tiny + "' -o /dev/null");
        const double s = Seconds(t0);
        g_startupSeconds = g_startupSeconds == 0 ? s : std::min(g_startupSeconds, s);
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_GifsicleStartup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(5));

void BM_Summary(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(g_oursSeconds);
    const double gifsicle = g_gifsicleSeconds - g_startupSeconds;
    // The guards give 0 when a benchmark was filtered out. With gifsicle at 100 ms, start-up at 20
    // ms and ours at 40 ms, the ratios are 2.5 and, without start-up, 2.0.
    state.counters["time_ratio"] = g_oursSeconds > 0 ? g_gifsicleSeconds / g_oursSeconds : 0;
    state.counters["time_ratio_no_startup"] = g_oursSeconds > 0 ? gifsicle / g_oursSeconds : 0;
    // Below 1 means that our files are smaller.
    state.counters["size_ratio"] = g_gifsicleBytes ? double(g_oursBytes) / double(g_gifsicleBytes) : 0;
    std::printf("\nBatch optimisation of %zu files (%ju bytes) against gifsicle -O3 (best of 5):\n"
                "  ours %.1f ms, gifsicle %.1f ms (%.1f ms of it process start-up)\n"
                "  time ratio gifsicle / ours %.2f (without start-up %.2f)\n"
                "  bytes ours %ju, gifsicle %ju: size ratio ours / gifsicle %.3f\n",
                Inputs().size(), g_inputBytes, g_oursSeconds * 1e3, g_gifsicleSeconds * 1e3, g_startupSeconds * 1e3,
                state.counters["time_ratio"].value, state.counters["time_ratio_no_startup"].value, g_oursBytes,
                g_gifsicleBytes, state.counters["size_ratio"].value);
}
// Registered last, since benchmarks run in order of registration and this one reads what the
// others stored.
BENCHMARK(BM_Summary)->Iterations(BenchIterations(1));

}  // namespace
