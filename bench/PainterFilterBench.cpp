// The painter filters' hot steps on a 1024 x 768 picture, each against OpenCV in the same run:
// - GaussianBlur at Degrees 1, 10 and 50 against cv::GaussianBlur with the same sigma (ours
//   should not grow with the Degree);
// - Sharpen's ConvolveArgb against cv::filter2D with the same 5 x 5 kernel;
// - the Blur and Color Emboss previews' latency, from SetPending to a finished pass on the
//   worker.
// Each timed benchmark runs the baseline too and reports ratio = ours / OpenCV; the previews
// report their median (median_ms) and x_copy, its multiple of a plain copy of the picture
// measured in the same run.

#include "BenchTiming.h"
#include "paint/FilterKernels.h"
#include "panels/ColorEmbossFilter.h"
#include "panels/FilterSetupDlg.h"
#include "panels/PainterFilters.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;

std::vector<DWORD> Picture()
{
    std::vector<DWORD> p(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            p[static_cast<std::size_t>(y) * kWidth + x] =
                0xFF000000u | static_cast<DWORD>((x * 7) & 0xFF) << 16 | static_cast<DWORD>((y * 3) & 0xFF) << 8 |
                static_cast<DWORD>((x ^ y) & 0xFF);
    return p;
}

using Clock = std::chrono::steady_clock;

template <class Ours, class Theirs>
void RunPair(benchmark::State& state, Ours ours, Theirs theirs)
{
    double oursSeconds = 0, theirsSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        ours();
        auto t1 = Clock::now();
        state.PauseTiming();
        theirs();
        auto t2 = Clock::now();
        state.ResumeTiming();
        oursSeconds += std::chrono::duration<double>(t1 - t0).count();
        theirsSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["opencv_ms"] = theirsSeconds * 1000.0 / static_cast<double>(state.iterations());
    state.counters["ratio"] = oursSeconds / theirsSeconds;
}

void BM_GaussianBlur(benchmark::State& state)
{
    const int degree = static_cast<int>(state.range(0));
    const std::vector<DWORD> picture = Picture();
    std::vector<DWORD> work;
    cv::Mat in(kHeight, kWidth, CV_8UC4, const_cast<DWORD*>(picture.data())), out;
    const double sigma = GaussianSigmaForRadius(degree);
    RunPair(
        state,
        [&] {
            work = picture;
            GaussianBlur(work.data(), kWidth, kHeight, GaussianBlurParams{static_cast<double>(degree), 1, 1});
            benchmark::DoNotOptimize(work.data());
        },
        [&] {
            cv::GaussianBlur(in, out, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
            benchmark::DoNotOptimize(out.data);
        });
}
BENCHMARK(BM_GaussianBlur)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

void BM_SharpenConvolve(benchmark::State& state)
{
    const std::vector<DWORD> picture = Picture();
    std::vector<DWORD> work;
    static const int kernel[25] = {-1, -4,  -7,  -4,  -1, -4, -16, -26, -16, -4, -7, -26, 505,
                                   -26, -7, -4, -16, -26, -16, -4, -1, -4,  -7,  -4, -1};
    cv::Mat k(5, 5, CV_32F);
    for (int i = 0; i < 25; ++i) k.at<float>(i / 5, i % 5) = static_cast<float>(kernel[i]) / 273.0f;
    cv::Mat in(kHeight, kWidth, CV_8UC4, const_cast<DWORD*>(picture.data())), out;
    RunPair(
        state,
        [&] {
            work = picture;
            ConvolveArgb(work.data(), kHeight, kWidth, kernel, 5, 273, 0);
            benchmark::DoNotOptimize(work.data());
        },
        [&] {
            cv::filter2D(in, out, -1, k, cv::Point(-1, -1), 0, cv::BORDER_CONSTANT);
            benchmark::DoNotOptimize(out.data);
        });
}
BENCHMARK(BM_SharpenConvolve)->Unit(benchmark::kMillisecond);

// One step of a filter dialog: the new value reaches the worker, which recomputes the whole
// picture and publishes the result (the canvas then only pastes it). Values alternate between
// two, so that every step is a change.
template <class Filter, class Value>
void PreviewLatency(benchmark::State& state, Filter& filter, CPainterFilterDlg& dialog, const Value& a, const Value& b)
{
    const std::vector<DWORD> picture = Picture();
    filter.source.Create(RECT{0, 0, kWidth, kHeight});
    std::copy(picture.begin(), picture.end(), filter.source.pixels);
    filter.StartThread(&dialog);
    while (filter.PreviewPasses() < 1) std::this_thread::yield();
    bool first = true;
    std::vector<double> times;
    for (auto _ : state) {
        const int passes = filter.PreviewPasses();
        const auto t0 = BenchClock::now();
        filter.SetPending(first ? a : b);
        first = !first;
        while (filter.PreviewPasses() == passes) std::this_thread::yield();
        times.push_back(BenchMs(t0, BenchClock::now()));
    }
    filter.StopThread();
    const double median = BenchMedian(times);
    state.counters["median_ms"] = median;
    state.counters["x_copy"] = median / BenchCopyMs(picture.size() * sizeof(DWORD));
}

// A Blur slider drag at Degree 10.
void BM_BlurPreviewLatency(benchmark::State& state)
{
    CBlurFilter filter;
    CFilterSetupDlg dialog(&filter, "Blur", false);
    PreviewLatency(state, filter, dialog, 11, 10);
}
BENCHMARK(BM_BlurPreviewLatency)->Unit(benchmark::kMillisecond)->UseRealTime();

// A Color Emboss slider step: the relief's width.
void BM_ColorEmbossPreviewLatency(benchmark::State& state)
{
    CColorEmbossFilter filter;
    CColorEmbossDlg dialog(&filter);
    CColorEmbossStyle a = filter.current, b = filter.current;
    a.width = 40.0f;
    b.width = 41.0f;
    PreviewLatency(state, filter, dialog, a, b);
}
BENCHMARK(BM_ColorEmbossPreviewLatency)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
