// Screen pictures for the recording, on an Xvfb screen of 1280 x 1024 x 24 that the program
// starts for itself, all in the same run:
// - one grab of the whole 1280 x 1024 area plus the change test the recording makes of every
//   picture (CreatePainterFromBitmap against the last picture, equal here), through shared memory
//   and through the plain image request, into the last grab's picture as the recording does (and
//   through shared memory into a new picture each time);
// - `ffmpeg -f x11grab` grabbing the same area for 100 frames to a null output, per frame (its
//   start-up included, as a user's run has it, and without it: 600 frames less 100, long enough
//   for the frames to outweigh how much ffmpeg's start varies on a loaded machine);
// - the change test alone per frame at that size.
// The closing lines print the ratios of the medians and whether interval 1 (10 ms) can be held.

#include "model/FrameOperations.h"
#include "model/GraphObj.h"
#include "model/Scene.h"
#include "platform/GdiObject.h"
#include "platform/ScreenCapture.h"

#include "bench/BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kW = 1280, kH = 1024;

// The Xvfb server of this run; DISPLAY names it while the benchmarks run.
struct Server {
    pid_t pid = -1;
    std::string name;
    bool Start()
    {
        int fds[2];
        if (::pipe(fds) != 0) return false;
        pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        char buffer[32] = {};
        const ssize_t n = pid > 0 ? ::read(fds[0], buffer, sizeof buffer - 1) : -1;
        ::close(fds[0]);
        if (n <= 0) return false;
        name = ":" + std::to_string(std::atoi(buffer));
        ::setenv("DISPLAY", name.c_str(), 1);
        return true;
    }
    ~Server()
    {
        if (pid <= 0) return;
        CloseCaptureDisplay();
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
};

std::map<std::string, std::vector<double>>& Times()
{
    static std::map<std::string, std::vector<double>> m;
    return m;
}

double Median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Seconds(const std::string& command)
{
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) return 0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The picture the recording's last frame holds, to test each new picture against.
CGraphObj* FirstPicture()
{
    HBITMAP first = CreateBmp(RECT{0, 0, kW, kH}, FALSE);
    CGraphObj* made = first ? CreatePainterFromBitmap(first, 0, nullptr, 30) : nullptr;
    if (first) DeleteObject(first);
    return made;
}

// As the recording grabs: into the picture of the last grab (reuse), or into a new picture each
// time, as a single shot does.
void GrabAndTest(benchmark::State& state, bool shm, bool reuse, const char* key)
{
    SetCaptureSharedMemory(shm);
    CGraphObj* last = FirstPicture();
    if (!last) {
        state.SkipWithError("nothing was captured");
        return;
    }
    HBITMAP picture = nullptr;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        picture = CreateBmp(RECT{0, 0, kW, kH}, FALSE, reuse ? picture : nullptr);
        CGraphObj* made = CreatePainterFromBitmap(picture, 0, last, 1);
        if (!reuse) DeleteObject(picture);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (made != last) state.SkipWithError("an unchanged screen made a new frame");
        state.SetIterationTime(s);
        Times()[key].push_back(s);
    }
    if (reuse && picture) DeleteObject(picture);
    SetCaptureSharedMemory(true);
}

void BM_GrabSharedMemoryAndChangeTest(benchmark::State& state) { GrabAndTest(state, true, true, "shm"); }
BENCHMARK(BM_GrabSharedMemoryAndChangeTest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(200));

void BM_GrabXGetImageAndChangeTest(benchmark::State& state) { GrabAndTest(state, false, true, "getimage"); }
BENCHMARK(BM_GrabXGetImageAndChangeTest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(200));

void BM_GrabSharedMemoryNewPictureAndChangeTest(benchmark::State& state) { GrabAndTest(state, true, false, "shm new"); }
BENCHMARK(BM_GrabSharedMemoryNewPictureAndChangeTest)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(200));

std::string X11Grab(int frames)
{
    // A frame rate far above what can be grabbed: ffmpeg takes frames as fast as it can.
    return "ffmpeg -nostdin -v error -f x11grab -framerate 1000 -video_size 1280x1024 -i " + std::string(std::getenv("DISPLAY")) +
           "+0,0 -frames:v " + std::to_string(frames) + " -f null - 2>/dev/null";
}

void BM_FfmpegX11Grab100(benchmark::State& state)
{
    for (auto _ : state) {
        const double s100 = Seconds(X11Grab(100));
        const double s600 = Seconds(X11Grab(600));
        if (s100 <= 0 || s600 <= 0) {
            state.SkipWithError("ffmpeg could not grab the screen");
            return;
        }
        state.SetIterationTime(s100 / 100);
        Times()["ffmpeg"].push_back(s100 / 100);
        Times()["ffmpeg steady"].push_back((s600 - s100) / 500);
    }
}
BENCHMARK(BM_FfmpegX11Grab100)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(5));

void BM_ChangeTestAlone(benchmark::State& state)
{
    CGraphObj* last = FirstPicture();
    HBITMAP picture = CreateBmp(RECT{0, 0, kW, kH}, FALSE);
    if (!last || !picture) {
        state.SkipWithError("nothing was captured");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        CGraphObj* made = CreatePainterFromBitmap(picture, 0, last, 1);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(made);
        state.SetIterationTime(s);
        Times()["test"].push_back(s);
    }
    DeleteObject(picture);
}
BENCHMARK(BM_ChangeTestAlone)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(200));

}  // namespace

int main(int argc, char** argv)
{
    Server server;
    if (!server.Start()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    auto& t = Times();
    const double shm = Median(t["shm"]), getimage = Median(t["getimage"]), test = Median(t["test"]);
    const double ffmpeg = Median(t["ffmpeg"]), steady = Median(t["ffmpeg steady"]);
    std::printf("Grab + change test, 1280 x 1024: shared memory %.2f ms (%.0f frames/s), XGetImage %.2f ms (%.0f frames/s)\n",
                shm * 1e3, shm > 0 ? 1 / shm : 0.0, getimage * 1e3, getimage > 0 ? 1 / getimage : 0.0);
    std::printf("ffmpeg x11grab per frame: %.2f ms with start-up over 100 frames, %.2f ms steady\n", ffmpeg * 1e3, steady * 1e3);
    if (ffmpeg > 0 && steady > 0 && shm > 0)
        std::printf("shared memory / ffmpeg: %.2f (steady %.2f); XGetImage / ffmpeg: %.2f (steady %.2f); XGetImage / shared memory: %.2f\n",
                    shm / ffmpeg, shm / steady, getimage / ffmpeg, getimage / steady, shm > 0 ? getimage / shm : 0.0);
    const double fresh = Median(t["shm new"]);
    std::printf("Shared memory into a new picture each grab: %.2f ms (%.2f x the reused picture)\n", fresh * 1e3,
                shm > 0 ? fresh / shm : 0.0);
    std::printf("Change test alone per frame: %.3f ms\n", test * 1e3);
    std::printf("Interval 1 (10 ms) %s be held at 1280 x 1024 with shared memory\n", shm > 0 && shm < 0.010 ? "can" : "cannot");
    return 0;
}
