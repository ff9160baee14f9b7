// The painter's two per-stroke costs, each against memcpy of the same bytes in the same run:
// the paint-undo capture of a 2000-dab stroke of 32-pixel dabs on a 1024 x 1024 painter (AddRect
// on both commands and the end-of-stroke capture; memcpy of the bytes the tiles hold), and the
// composition of a 512 x 512 floating layer over its backdrop (memcpy of the layer's bytes).

#include "model/Comandmanger.h"
#include "model/Scene.h"
#include "paint/PaintComand.h"
#include "paint/Painter.h"
#include "paint/SelectionArea.h"
#include "platform/TestFolder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kSide = 1024;
constexpr int kDabs = 2000;
constexpr int kDab = 32;
constexpr int kLayer = 512;

CTestFolder& Folder()
{
    static CTestFolder folder;
    return folder;
}

std::unique_ptr<CPainter> MakePainter(int side)
{
    Folder();
    auto p = std::make_unique<CPainter>();
    DWORD* px = new DWORD[static_cast<std::size_t>(side) * side];
    for (int i = 0; i < side * side; ++i) px[i] = 0xFF000000u | static_cast<DWORD>(i * 2654435761u >> 8);
    p->SetPixels(px, side, side);
    return p;
}

// A wavy stroke across the painter: dab centres two pixels apart.
RECT DabRect(int i)
{
    const float t = static_cast<float>(i) / kDabs;
    const int x = 40 + static_cast<int>(t * (kSide - 80));
    const int y = kSide / 2 + static_cast<int>(300.0f * std::sin(t * 12.0f));
    return RECT{x - kDab / 2, y - kDab / 2, x + kDab / 2, y + kDab / 2};
}

std::size_t StrokeOnce(CPainter& painter)
{
    GetComandManager().Clear();
    std::size_t bytes = 0;
    {
        CPaintComand after(&painter, 0, 0);
        CPaintComand before(&painter, 1, 0);
        for (int i = 0; i < kDabs; ++i) {
            const RECT r = DabRect(i);
            before.AddRect(r);
            after.AddRect(r);
        }
        for (int i = 0; i < before.GetTileCount(); ++i) bytes += before.GetTile(i).PixelCount() * 4;
    }
    // The after command's tiles cover the same area as the before command's.
    return bytes * 2;
}

void BM_PaintUndoCapture(benchmark::State& state)
{
    auto painter = MakePainter(kSide);
    std::size_t bytes = 0;
    for (auto _ : state) bytes = StrokeOnce(*painter);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.counters["tile_bytes"] = static_cast<double>(bytes);
    GetComandManager().Clear();
}
BENCHMARK(BM_PaintUndoCapture)->Unit(benchmark::kMicrosecond);

void BM_PaintUndoMemcpyBaseline(benchmark::State& state)
{
    auto painter = MakePainter(kSide);
    const std::size_t bytes = StrokeOnce(*painter);
    GetComandManager().Clear();
    std::vector<BYTE> src(bytes, 1), dst(bytes);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_PaintUndoMemcpyBaseline)->Unit(benchmark::kMicrosecond);

void BM_ComposeLayers(benchmark::State& state)
{
    auto painter = MakePainter(kLayer);
    GetScene().GetSelectionArea().SetRectangle(RECT{0, 0, kLayer, kLayer});
    GetScene().GetSelectionArea().BuildMask(0);
    painter->LiftSelection(painter.get());
    for (auto _ : state) painter->ComposeLayers();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kLayer * kLayer * 4);
}
BENCHMARK(BM_ComposeLayers)->Unit(benchmark::kMicrosecond);

void BM_ComposeMemcpyBaseline(benchmark::State& state)
{
    std::vector<DWORD> src(static_cast<std::size_t>(kLayer) * kLayer, 7), dst(src.size());
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size() * 4);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kLayer * kLayer * 4);
}
BENCHMARK(BM_ComposeMemcpyBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
