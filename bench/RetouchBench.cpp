// The retouch tools' hot path: one kernel application (Blur, Daub, Light, Saturation, Clone)
// or one EraseStamp on a 512 x 512 painter at footprints 16, 64 and 128. The baseline in the
// same run is OverArgb compositing every pixel of the same footprint (BM_OverArgbFootprint);
// divide a kernel's time by the baseline's at the same footprint for its ratio. A 128-pixel
// Blur stroke keeps up with 200 mouse events a second when one event's applications (the
// segment's length over the spacing, a quarter of the width by default) fit in 5 ms.

#include "geometry/ArgbImage.h"
#include "geometry/MaskImage.h"
#include "paint/PaintBrush.h"
#include "paint/PixelOps.h"
#include "paint/RetouchKernels.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kSide = 512;

enum Kernel { kBlur, kDaub, kLight, kSaturation, kClone, kErase };

struct Canvas {
    std::vector<DWORD> pixels;
    std::vector<BYTE> mask = std::vector<BYTE>(static_cast<std::size_t>(kSide) * kSide, 255);
    Canvas() : pixels(static_cast<std::size_t>(kSide) * kSide)
    {
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = 0xFF000000u | static_cast<DWORD>((i * 2654435761u) & 0xFFFFFFu);
    }
    CRetouchTarget Target() { return {pixels.data(), mask.data(), kSide, kSide}; }
};

POINT At(int i) { return {150 + (i * 7) % 200, 150 + (i * 13) % 200}; }

void BM_Kernel(benchmark::State& state)
{
    const auto kind = static_cast<Kernel>(state.range(0));
    const int side = static_cast<int>(state.range(1));
    CPaintBrush brush;
    brush.width = static_cast<float>(side);
    // The erase masks first: building them lets go of the tool mask.
    brush.BuildEraseMasks();
    const CMaskImage& erase = *brush.GetEraseMask();
    const CMaskImage& tool = *brush.BuildToolMask();
    Canvas canvas;
    const std::vector<DWORD> snapshot = canvas.pixels;
    CDaubBuffers buffers;
    buffers.Reset(static_cast<std::size_t>(tool.width) * static_cast<std::size_t>(tool.height));
    int table[256];
    BuildLightTable(1, 0.25f, 1, table);
    CArgbImage source;
    source.Create({0, 0, 64, 32});
    for (std::size_t i = 0; i < source.PixelCount(); ++i) source.pixels[i] = 0xC0A03020u + static_cast<DWORD>(i);
    int i = 0;
    for (auto _ : state) {
        const POINT p = At(i++);
        switch (kind) {
        case kBlur: BlurKernel(canvas.Target(), snapshot.data(), tool, p); break;
        case kDaub: DaubKernel(canvas.Target(), tool, p, 0.6f, buffers); break;
        case kLight: LightKernel(canvas.Target(), tool, p, table, 1); break;
        case kSaturation: SaturationKernel(canvas.Target(), tool, p, 0.25f, 1); break;
        case kClone: CloneKernel(canvas.Target(), tool, p, source); break;
        case kErase:
            EraseStamp(erase, p, canvas.Target(), false);
            // Keep something to erase.
            if ((i & 63) == 0) canvas.pixels.assign(snapshot.begin(), snapshot.end());
            break;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_OverArgbFootprint(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    CPaintBrush brush;
    brush.width = static_cast<float>(side);
    const CMaskImage& tool = *brush.BuildToolMask();
    Canvas canvas;
    int i = 0;
    for (auto _ : state) {
        const POINT p = At(i++);
        const int left = p.x - tool.width / 2, top = p.y - tool.height / 2;
        for (int y = 0; y < tool.height; ++y) {
            DWORD* row = canvas.pixels.data() + static_cast<std::size_t>(top + y) * kSide + left;
            for (int x = 0; x < tool.width; ++x) row[x] = OverArgb(row[x], 0x80C06040u);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void Args(benchmark::internal::Benchmark* b)
{
    for (int kind = kBlur; kind <= kErase; ++kind)
        for (int side : {16, 64, 128}) b->Args({kind, side});
}

}  // namespace

BENCHMARK(BM_OverArgbFootprint)->Arg(16)->Arg(64)->Arg(128);
BENCHMARK(BM_Kernel)->Apply(Args);
