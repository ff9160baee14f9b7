// What the "Save changes?" question costs on a large project: 60 frames, each with a painter of
// 1024 x 768 pixels (180 MB of pictures), judged by ProjectFingerprint, which the program runs at
// every File > New, Open, Exit and close. The named baseline in the same run is one pass over the
// same pixels summing them: the least any judgement from the pixels can cost, so the ratio shows
// what the rest of the project's writing adds.

#include "geometry/CanvasWindow.h"
#include "model/FrameList.h"
#include "model/ProjectBytes.h"
#include "model/Scene.h"
#include "paint/Painter.h"
#include "platform/TestFolder.h"
#include "platform/Wnd.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kFrames = 60;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

CTestFolder& Folder()
{
    static CTestFolder folder;
    return folder;
}

std::vector<const DWORD*>& Pictures()
{
    static std::vector<const DWORD*> pictures;
    return pictures;
}

CScene& LargeProject()
{
    Folder();
    static CScene* scene = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        auto* canvas = new CWnd;
        canvas->CreateEx(0, "AfxWnd", "Bench", WS_OVERLAPPED, 0, 0, 900, 600, nullptr, 0);
        SetCanvasWnd(canvas);
        GetScene().Initialize(canvas);
        return &GetScene();
    }();
    CScene& s = *scene;
    if (Pictures().empty()) {
        s.SetCanvasSize(kWidth, kHeight);
        s.GetFrameList()->SetFrameCount(kFrames, 0, 0);
        s.SetFrameRange(0, kFrames);
        for (int f = 0; f < kFrames; ++f) {
            auto* px = new DWORD[static_cast<std::size_t>(kWidth) * kHeight];
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    px[static_cast<std::size_t>(y) * kWidth + x] =
                        0xFF000000u | static_cast<DWORD>(((x + f) & 0xFF) << 16 | ((y * 3) & 0xFF) << 8 | ((x ^ y) & 0xFF));
            auto painter = std::make_unique<CPainter>();
            painter->SetPixels(px, kWidth, kHeight);
            painter->SetFrameRange(f, f + 1);
            painter->SetFrame(f, 1);
            s.AddObject(std::move(painter));
            Pictures().push_back(px);
        }
    }
    return s;
}

void BM_SaveQuestionFingerprint(benchmark::State& state)
{
    CScene& s = LargeProject();
    std::uint64_t value = 0;
    for (auto _ : state) value = ProjectFingerprint(s);
    benchmark::DoNotOptimize(value);
}
BENCHMARK(BM_SaveQuestionFingerprint)->Unit(benchmark::kMillisecond);

void BM_PixelSumBaseline(benchmark::State& state)
{
    LargeProject();
    std::uint64_t sum = 0;
    for (auto _ : state) {
        for (const DWORD* px : Pictures())
            for (std::size_t i = 0; i < static_cast<std::size_t>(kWidth) * kHeight; ++i) sum += px[i];
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PixelSumBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
