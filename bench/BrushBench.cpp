// The brush stroke's hot path: one dab prepared by the brush engine and composited into a
// 1024 x 1024 painter through its selection mask, per style and width. The baseline in the same
// run is a straight source-over of the same dab with no preparation at all, so the ratio says
// what the engine's per-dab work costs. The stamp rasteriser is timed against Qt's rotated
// drawImage of the same stamp without smoothing.

#include "geometry/ArgbImage.h"
#include "paint/PaintBrush.h"
#include "paint/PixelOps.h"
#include "paint/StampTransformer.h"

#include <QImage>
#include <QPainter>
#include <QTransform>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kSide = 1024;

enum Kind { kPlain, kPressureDirection, kChalk, kOil };

struct Canvas {
    std::vector<DWORD> pixels = std::vector<DWORD>(static_cast<std::size_t>(kSide) * kSide, 0xFF808080u);
    std::vector<BYTE> mask = std::vector<BYTE>(static_cast<std::size_t>(kSide) * kSide, 255);
};

CPaintBrush MakeBrush(Kind kind, int width)
{
    CPaintBrush brush;
    brush.width = static_cast<float>(width);
    brush.density = 0.5f;
    if (kind == kPressureDirection) {
        brush.pressureActive = 1;
        brush.trackDirection = 1;
    }
    if (kind == kChalk) brush.style = CPaintBrush::kChalk;
    if (kind == kOil) brush.style = CPaintBrush::kOilPaint;
    brush.BuildStamp();
    return brush;
}

void Composite(const CArgbImage& dab, Canvas& canvas, int x, int y, PickupCell* pickup)
{
    const RECT r{dab.rect.left + x, dab.rect.top + y, dab.rect.right + x, dab.rect.bottom + y};
    DrawStampPickup(dab.pixels, canvas.pixels.data(), canvas.mask.data(), {kSide, kSide}, r, false, false, pickup);
}

void BM_Dab(benchmark::State& state)
{
    const Kind kind = static_cast<Kind>(state.range(0));
    const int width = static_cast<int>(state.range(1));
    CPaintBrush brush = MakeBrush(kind, width);
    Canvas canvas;
    int i = 0;
    for (auto _ : state) {
        const int x = 200 + (i * 7) % 600, y = 200 + (i * 13) % 600;
        const float angle = static_cast<float>((i * 11) % 360);
        const float pressure = 0.3f + static_cast<float>(i % 7) * 0.1f;
        brush.PrepareDab(x, y, angle, pressure);
        Composite(brush.GetDab(), canvas, x, y, brush.GetOilSamples());
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

// The baseline: the plain dab of the same width laid by a bare source-over loop.
void BM_DabBaseline(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0));
    CPaintBrush brush = MakeBrush(kPlain, width);
    const CArgbImage& dab = brush.GetDab();
    Canvas canvas;
    int i = 0;
    for (auto _ : state) {
        const int x = 200 + (i * 7) % 600 + dab.rect.left, y = 200 + (i * 13) % 600 + dab.rect.top;
        const int w = dab.Width(), h = dab.Height();
        for (int r = 0; r < h; ++r) {
            DWORD* out = canvas.pixels.data() + static_cast<std::size_t>(y + r) * kSide + x;
            const DWORD* in = dab.pixels + static_cast<std::size_t>(r) * w;
            for (int c = 0; c < w; ++c) out[c] = OverArgb(out[c], in[c]);
        }
        benchmark::DoNotOptimize(canvas.pixels.data());
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}

void DabArgs(benchmark::internal::Benchmark* b)
{
    for (int kind : {kPlain, kPressureDirection, kChalk, kOil})
        for (int width : {16, 64, 128}) b->Args({kind, width});
}

CArgbImage Stamp64()
{
    CPaintBrush brush = MakeBrush(kPlain, 62);  // 64 x 64 with its frame
    return brush.GetBaseStamp();
}

void BM_TransformStamp64At30(benchmark::State& state)
{
    const CArgbImage src = Stamp64();
    CArgbImage dst;
    CStampTransformer t;
    for (auto _ : state) {
        t.TransformStamp(src, dst, 30.0f, 1.0f, 1.0f);
        benchmark::DoNotOptimize(dst.pixels);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_QtRotatedDrawImage64At30(benchmark::State& state)
{
    const CArgbImage src = Stamp64();
    const QImage image(reinterpret_cast<const uchar*>(src.pixels), src.Width(), src.Height(), src.Width() * 4,
                       QImage::Format_ARGB32);
    QImage target(92, 92, QImage::Format_ARGB32);
    for (auto _ : state) {
        target.fill(0);
        QPainter painter(&target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.translate(46, 46);
        painter.rotate(30.0);
        painter.drawImage(QPointF(-32, -32), image);
        painter.end();
        benchmark::DoNotOptimize(target.bits());
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_Dab)->Apply(DabArgs);
BENCHMARK(BM_DabBaseline)->Arg(16)->Arg(64)->Arg(128);
BENCHMARK(BM_TransformStamp64At30);
BENCHMARK(BM_QtRotatedDrawImage64At30);
