// An object's picture from its decoration stack against one plain fill of the same outline: what
// the stack of Face, Edge, Shadow (drop) and Frame costs over the mask fill it starts from. Two
// more baselines of the same size: a bare clear and read-back of the off-screen frame (the least
// any GL pass into an image costs), and the same outline stroked with brush dabs through GL.

#include "BenchRenderer.h"
#include "geometry/ArgbImage.h"
#include "geometry/GLRenderer.h"
#include "geometry/MaskImage.h"
#include "geometry/RenderFlags.h"
#include "geometry/ShapeSet.h"
#include "model/Curver.h"
#include "model/DecorationSet.h"
#include "model/EdgeDecoration.h"
#include "model/FaceDecoration.h"
#include "model/FrameDecoration.h"
#include "model/ShadowDecoration.h"
#include "model/Star.h"
#include "paint/PaintBrush.h"
#include "paint/RenderBrushStroke.h"

#include <GL/gl.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

CGLRenderer& Renderer() { return BenchRenderer(1024, 768); }

std::unique_ptr<CStar> StarObject(int side)
{
    auto star = std::make_unique<CStar>();
    star->radius = side * 0.45f;
    star->BuildPath();
    CDecorationSet& set = star->GetDecorations();
    set.DeleteAll();
    auto face = std::make_unique<CFaceDecoration>();
    face->fill.color = 0xFFCC3020;
    set.Add(std::move(face));
    set.Add(std::make_unique<CEdgeDecoration>());
    auto shadow = std::make_unique<CShadowDecoration>();
    shadow->type = CShadowDecoration::kDrop;
    set.Add(std::move(shadow));
    set.Add(std::make_unique<CFrameDecoration>());
    return star;
}

void BM_RenderDecorations(benchmark::State& state)
{
    Renderer();
    auto star = StarObject(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        star->RenderDecorations();
        benchmark::DoNotOptimize(star->GetImage());
    }
}
BENCHMARK(BM_RenderDecorations)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_FillMaskOfTheSameOutline(benchmark::State& state)
{
    Renderer();
    auto star = StarObject(static_cast<int>(state.range(0)));
    CShapeSet& shape = star->GetWorldShape();
    const RECT r = star->GetBounds();
    CMaskImage mask(r.left, r.top, r.right, r.bottom);
    for (auto _ : state) {
        shape.FillMask(mask, 3, 0.0f, 0.0f, 0.0f);
        benchmark::DoNotOptimize(mask.bits);
    }
}
BENCHMARK(BM_FillMaskOfTheSameOutline)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_GLClearAndReadBack(benchmark::State& state)
{
    CGLRenderer& renderer = Renderer();
    auto star = StarObject(static_cast<int>(state.range(0)));
    const RECT r = star->GetBounds();
    const int w = r.right - r.left, h = r.bottom - r.top;
    std::vector<DWORD> frame;
    for (auto _ : state) {
        renderer.SelectTarget(1);
        SetOffscreenRenderFlag(1);
        renderer.SetCanvasRect({0, 0, w, h});
        renderer.BeginFrame(w, h, -1, -1, 0);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        CGLRenderer::ReadFrame(frame, w, h);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_GLClearAndReadBack)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_StrokedOutline(benchmark::State& state)
{
    Renderer();
    auto star = StarObject(static_cast<int>(state.range(0)));
    CShapeSet& shape = star->GetWorldShape();
    CArgbImage image;
    image.Create(star->GetBounds());
    const CPaintBrush brush;
    CFillStyle fill;
    for (auto _ : state) {
        RenderBrushStroke(shape, brush, fill, image);
        benchmark::DoNotOptimize(image.pixels);
    }
}
BENCHMARK(BM_StrokedOutline)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace
