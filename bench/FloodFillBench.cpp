// The Fill tool's and the Magic wand's seed fills on 1024 x 1024 pictures (an open area and a
// maze of one-pixel corridors), against OpenCV's cv::floodFill on the same colours (3 channels,
// 4-connected, fixed range with loDiff = upDiff = the tolerance: the same largest-channel rule).
// Also the wand's whole selection step: fill, trace and the selection's mask.

#include "geometry/SpanFiller.h"
#include "paint/FloodFill.h"
#include "paint/SelectionArea.h"

#include <benchmark/benchmark.h>
#include <opencv2/imgproc.hpp>

#include <vector>

namespace {

constexpr int kSide = 1024;
constexpr DWORD kOpen = 0xff808080u, kWall = 0xff000000u;
constexpr int kTolerance = 36;

// Open: one colour with small noise inside the tolerance. Maze: walls on every odd row with
// one gap at alternating ends, a single corridor through the whole picture.
std::vector<DWORD> Picture(bool maze)
{
    std::vector<DWORD> p(static_cast<std::size_t>(kSide) * kSide, kOpen);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            DWORD& v = p[static_cast<std::size_t>(y) * kSide + x];
            if (maze && (y & 1) && x != (((y / 2) & 1) ? 0 : kSide - 1))
                v = kWall;
            else
                v = kOpen + static_cast<DWORD>((x * 7 + y * 13) % 9) * 0x010101u;
        }
    return p;
}

cv::Mat AsMat(const std::vector<DWORD>& p)
{
    cv::Mat m(kSide, kSide, CV_8UC3);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const DWORD v = p[static_cast<std::size_t>(y) * kSide + x];
            m.at<cv::Vec3b>(y, x) = cv::Vec3b(static_cast<uchar>(v), static_cast<uchar>(v >> 8), static_cast<uchar>(v >> 16));
        }
    return m;
}

void BM_FloodFillColor(benchmark::State& state)
{
    const std::vector<DWORD> source = Picture(state.range(0) != 0);
    std::vector<DWORD> work, image;
    for (auto _ : state) {
        state.PauseTiming();
        work = source;
        image = source;
        state.ResumeTiming();
        FloodFillColor(work.data(), image.data(), nullptr, kSide, kSide, 0, 0, 0xff00ff00u, kTolerance);
        benchmark::DoNotOptimize(image.data());
    }
}

void BM_FloodFill(benchmark::State& state)
{
    const std::vector<DWORD> source = Picture(state.range(0) != 0);
    std::vector<BYTE> region(source.size());
    for (auto _ : state) {
        state.PauseTiming();
        std::fill(region.begin(), region.end(), 0);
        state.ResumeTiming();
        FloodFill(source.data(), kSide, kSide, region.data(), 0, 0, kTolerance);
        benchmark::DoNotOptimize(region.data());
    }
}

// The baseline: OpenCV's fill of the same picture from the same seed.
void BM_CvFloodFill(benchmark::State& state)
{
    const cv::Mat source = AsMat(Picture(state.range(0) != 0));
    cv::Mat image;
    const cv::Scalar range(kTolerance, kTolerance, kTolerance);
    for (auto _ : state) {
        state.PauseTiming();
        source.copyTo(image);
        state.ResumeTiming();
        cv::floodFill(image, cv::Point(0, 0), cv::Scalar(0, 255, 0), nullptr, range, range, 4 | cv::FLOODFILL_FIXED_RANGE);
        benchmark::DoNotOptimize(image.data);
    }
}

// The wand's selection on an untransformed painter: the region, its traced outlines and the
// selection's mask built from them (the open picture: the region is the whole image).
void BM_MagicWandSelect(benchmark::State& state)
{
    const std::vector<DWORD> source = Picture(state.range(0) != 0);
    std::vector<BYTE> region(source.size());
    for (auto _ : state) {
        std::fill(region.begin(), region.end(), 0);
        FloodFill(source.data(), kSide, kSide, region.data(), 0, 0, kTolerance);
        std::unique_ptr<BYTE[]> padded = PadMask(region.data(), kSide, kSide, 8);
        std::vector<std::unique_ptr<CPointArray>> contours;
        TraceMaskOutlines(padded.get(), kSide + 16, kSide + 16, contours);
        CSelectionArea area;
        area.SetFromContours(contours, CFPoint(-8.0f, -8.0f));
        area.BuildMask(1);
        benchmark::DoNotOptimize(area.PeekMask());
    }
    state.SetLabel("ms per click");
}

}  // namespace

// Argument 0: the open picture; 1: the maze.
BENCHMARK(BM_CvFloodFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloodFillColor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloodFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MagicWandSelect)->Arg(0)->Unit(benchmark::kMillisecond);
