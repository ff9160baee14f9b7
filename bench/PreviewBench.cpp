// The download preview's picture: composing a 1024 x 768 reduced frame into the preview's
// 32-bit picture runs on every scroll and redraw. Baseline: a memcpy of the same 32-bit size.
//
// And the latency of one change of the preview's Dither (the frames reduced again, the GIF
// encoded to tell its size, the picture redrawn) on 50 photo-like frames of 320 x 240, against
// encoding the same reduced frames alone (the GIF encoder's EncodeFrames, as the export writes
// them) in the same run. The frames' renderings are made once; the dither toggles between 100 and
// 0 so that every change reduces all frames for real. The same with the global palette, and a
// change of the palette window's colour count (64 and 128 in turn), against the same baseline.
// Each change reports its median (median_ms) and x_encode, its multiple of the baseline's median
// measured in the same run before the first change: a figure that holds on a loaded machine.
// The composition reports x_memcpy against a copy of the same 32-bit size.

#include "BenchTiming.h"
#include "geometry/ArgbImage.h"
#include "geometry/CanvasWindow.h"
#include "gif/DibImage.h"
#include "gif/FrameCache.h"
#include "gif/MemoryStream.h"
#include "gif/ModemPreviewDlg.h"
#include "gif/PaletteDlg.h"
#include "gif/PreviewImageCtrl.h"
#include "gif/ProjectGif.h"
#include "gif/tests/FrameRendering.h"
#include "gif/tests/SyntheticFrames.h"
#include "model/Frame.h"
#include "model/FrameList.h"
#include "model/Scene.h"
#include "platform/Messages.h"
#include "platform/Wnd.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kW = 1024;
constexpr int kH = 768;

void BM_MemcpyBaseline(benchmark::State& state)
{
    std::vector<DWORD> source(static_cast<std::size_t>(kW) * kH, 0x11223344), dest(source.size());
    for (auto _ : state) {
        std::memcpy(dest.data(), source.data(), source.size() * 4);
        benchmark::DoNotOptimize(dest.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(source.size()) * 4);
}
BENCHMARK(BM_MemcpyBaseline);

void BM_ComposeReducedFrame(benchmark::State& state)
{
    CDibImage image(kW, kH, 8, 0);
    std::vector<DWORD> palette(256);
    for (int i = 0; i < 256; ++i) palette[static_cast<std::size_t>(i)] = static_cast<DWORD>(i * 0x010203);
    image.SetPalette(palette.data(), 256);
    for (int y = 0; y < kH; ++y) {
        BYTE* row = image.GetBits(y);
        for (int x = 0; x < kW; ++x) row[x] = static_cast<BYTE>(x ^ y);
    }
    std::vector<DWORD> dest(static_cast<std::size_t>(kW) * kH);
    const RECT canvas{0, 0, kW, kH};
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = BenchClock::now();
        ComposeReducedFrame(image, dest.data(), canvas, canvas, kW, 0xFF000000);
        benchmark::DoNotOptimize(dest.data());
        benchmark::ClobberMemory();
        times.push_back(BenchMs(t0, BenchClock::now()));
    }
    state.counters["x_memcpy"] = BenchMedian(times) / BenchCopyMs(dest.size() * sizeof(DWORD));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(dest.size()) * 4);
}
BENCHMARK(BM_ComposeReducedFrame);

constexpr int kDitherFrames = 50;
constexpr int kDitherW = 320;
constexpr int kDitherH = 240;

// A scene of 50 rendered frames on a canvas window, and the preview open over them.
struct DitherProject {
    CWnd canvas;
    CModemPreviewDlg* preview = nullptr;
    DitherProject()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        canvas.CreateEx(0, "AfxWnd", "Bench", WS_OVERLAPPED, 0, 0, 900, 600, nullptr, 0);
        SetCanvasWnd(&canvas);
        CScene& scene = GetScene();
        scene.Initialize(&canvas);
        scene.SetCanvasSize(kDitherW, kDitherH);
        scene.GetProjectSet().ditherDegree = 100.0f;
        CFrameList* list = scene.GetFrameList();
        list->SetFrameCount(kDitherFrames, 0, 0);
        for (int i = 0; i < kDitherFrames; ++i) {
            CFrame* frame = list->GetAt(i);
            CFrameInfo info = frame->GetInfo();
            info.delay = 5;
            frame->SetInfo(info);
            auto image = std::make_unique<CArgbImage>();
            image->Create(RECT{0, 0, kDitherW, kDitherH});
            synth::PhotoPan(image->pixels, kDitherW, kDitherH, i);
            SetFrameRendering(*frame, std::move(image));
        }
        preview = new CModemPreviewDlg(&canvas);
        preview->Create(&canvas);
        preview->MoveWindow(0, 0, 900, 500);
        PumpWaitingMessages();
    }
    // The window layer's per-thread state goes before the statics at exit: the figures are
    // out, the process ends here.
    ~DitherProject()
    {
        std::fflush(nullptr);
        std::_Exit(0);
    }
};

DitherProject& TheDitherProject()
{
    static DitherProject project;
    return project;
}

// The project's frames reduced once, as the export prepares them; null when there are none.
std::unique_ptr<std::vector<CDibImage*>> ReducedFrames()
{
    TheDitherProject();
    std::unique_ptr<std::vector<CDibImage*>> frames = GetScene().GetFrameList()->PrepareFramesForExport(1, 1, 1);
    if (!frames || frames->empty()) return nullptr;
    return frames;
}

// The baseline of the changes: the median of encoding the reduced frames, in ms, measured once
// in this run, before the first change.
double EncodeMs()
{
    static const double ms = [] {
        const std::unique_ptr<std::vector<CDibImage*>> frames = ReducedFrames();
        if (!frames) return 0.0;
        std::vector<double> times;
        for (int i = 0; i < 9; ++i) {
            CMemoryStream stream;
            const auto t0 = BenchClock::now();
            EncodeProjectGif(&stream, frames->data(), static_cast<int>(frames->size()));
            times.push_back(BenchMs(t0, BenchClock::now()));
        }
        return BenchMedian(times);
    }();
    return ms;
}

void ReportChange(benchmark::State& state, const std::vector<double>& times, std::size_t gifBytes)
{
    const double median = BenchMedian(times);
    state.counters["gif_bytes"] = static_cast<double>(gifBytes);
    state.counters["median_ms"] = median;
    state.counters["encode_ms"] = EncodeMs();
    if (EncodeMs() > 0) state.counters["x_encode"] = median / EncodeMs();
}

// One change of the open preview, timed until it has redrawn; `change` makes it.
template <class Change>
void TimeChanges(benchmark::State& state, Change change)
{
    CModemPreviewDlg& preview = *TheDitherProject().preview;
    EncodeMs();
    std::vector<double> times;
    for (auto _ : state) {
        const auto t0 = BenchClock::now();
        change();
        PumpWaitingMessages();
        benchmark::DoNotOptimize(preview.GetFileSize());
        times.push_back(BenchMs(t0, BenchClock::now()));
    }
    ReportChange(state, times, preview.GetFileSize());
}

// Always the other strength, also across repetitions: the same text is no change.
void ToggleDither()
{
    const bool dithered = GetScene().GetProjectSet().ditherDegree > 50.0f;
    TheDitherProject().preview->SetDlgItemText(656, dithered ? "0" : "100");
}

void BM_DitherChange(benchmark::State& state)
{
    TimeChanges(state, ToggleDither);
}
BENCHMARK(BM_DitherChange)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with one palette for all frames (the palette window's "global" choice): a dither
// change leaves the palette cut over all frames as it was.
void BM_DitherChangeGlobalPalette(benchmark::State& state)
{
    CModemPreviewDlg& preview = *TheDitherProject().preview;
    CFrameList* list = GetScene().GetFrameList();
    list->paletteMode = 0;
    preview.RebuildFrames();
    TimeChanges(state, ToggleDither);
    list->paletteMode = 1;
    preview.RebuildFrames();
}
BENCHMARK(BM_DitherChangeGlobalPalette)->Unit(benchmark::kMillisecond)->UseRealTime();

// A change of the palette window's colour count (global palette), between 64 and 128 colours:
// the palette is cut again over all frames, every frame reduced to it and the GIF encoded.
void BM_ColourCountChange(benchmark::State& state)
{
    CModemPreviewDlg& preview = *TheDitherProject().preview;
    CPaletteDlg* palette = preview.GetPaletteWindow();
    if (!palette) {
        state.SkipWithError("no palette window");
        return;
    }
    CFrameList* list = GetScene().GetFrameList();
    list->paletteMode = 0;
    preview.RebuildFrames();
    TimeChanges(state, [&] { palette->SetDlgItemText(532, list->globalPalette.GetCount() == 64 ? "128" : "64"); });
    list->paletteMode = 1;
    preview.RebuildFrames();
}
BENCHMARK(BM_ColourCountChange)->Unit(benchmark::kMillisecond)->UseRealTime();

// Baseline: the same frames, reduced once, encoded as the export encodes them.
void BM_EncodeFramesBaseline(benchmark::State& state)
{
    const std::unique_ptr<std::vector<CDibImage*>> frames = ReducedFrames();
    if (!frames) {
        state.SkipWithError("no frames");
        return;
    }
    std::size_t size = 0;
    for (auto _ : state) {
        CMemoryStream stream;
        EncodeProjectGif(&stream, frames->data(), static_cast<int>(frames->size()));
        size = stream.Data().size();
        benchmark::DoNotOptimize(size);
    }
    state.counters["gif_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_EncodeFramesBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
