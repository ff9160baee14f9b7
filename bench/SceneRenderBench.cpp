// A frame of the scene rendered into an image (rebuild check, texture pass, draw pass and the
// read-back) against the bare clear and glReadPixels of the same size in the same context; the
// same for a scene of three dozen objects, a third of them inside groups; and a group's own
// off-screen build (two passes, two read-backs) against two bare clears and read-backs of its
// size; and the export preparation of 50 frames (render, changed rectangles, colour reduction)
// against rendering the same frames alone.

#include "BenchRenderer.h"
#include "BenchSquare.h"
#include "geometry/ArgbImage.h"
#include "geometry/BezierPath.h"
#include "geometry/GLRenderer.h"
#include "geometry/RenderFlags.h"
#include "geometry/ViewTransform.h"
#include "model/Compound.h"
#include "model/Curver.h"
#include "model/FrameList.h"
#include "model/Scene.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kW = 640, kH = 480;

CGLRenderer& Renderer() { return BenchRenderer(1024, 768); }

CScene& SceneWith20Objects()
{
    Renderer();
    CScene& s = GetScene();
    if (s.GetObjectCount() == 0) {
        s.SetCanvasSize(kW, kH);
        for (int i = 0; i < 20; ++i) s.AddObject(BenchSquare(30.0f + 29.0f * i, 40.0f + 20.0f * i, 40.0f));
    }
    return s;
}

void BM_SceneRenderIntoImage(benchmark::State& state)
{
    CScene& s = SceneWith20Objects();
    CArgbImage image;
    image.Create(RECT{0, 0, kW, kH});
    for (auto _ : state) s.Render(&image, 1, 0);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SceneRenderIntoImage)->Unit(benchmark::kMillisecond);

void BM_BareClearAndReadPixels(benchmark::State& state)
{
    CGLRenderer& r = Renderer();
    std::vector<DWORD> pixels(static_cast<size_t>(kW) * kH);
    for (auto _ : state) {
        r.SelectTarget(1);
        SetOffscreenRenderFlag(1);
        r.SetCanvasRect(RECT{0, 0, kW, kH});
        r.BeginFrame(kW, kH, -1, -1, 1);
        SetOffscreenRenderFlag(0);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        glReadPixels(0, 0, kW, kH, 0x80E1 /* GL_BGRA */, GL_UNSIGNED_BYTE, pixels.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareClearAndReadPixels)->Unit(benchmark::kMillisecond);

// 24 squares on their own and four groups of three: 36 objects, 28 drawn by the scene.
CScene& SceneWithGroups()
{
    Renderer();
    CScene& s = GetScene();
    s.DeleteAllObjects();
    s.SetCanvasSize(kW, kH);
    for (int i = 0; i < 24; ++i) s.AddObject(BenchSquare(30.0f + 24.0f * i, 40.0f + 16.0f * i, 36.0f));
    for (int g = 0; g < 4; ++g) {
        std::vector<std::unique_ptr<CGraphObj>> children;
        for (int k = 0; k < 3; ++k)
            children.push_back(BenchSquare(100.0f + 140.0f * g + 30.0f * k, 300.0f + 25.0f * k, 30.0f));
        auto group = std::make_unique<CCompound>();
        group->SetChildren(std::move(children));
        group->SetFrameRange(0, 1000);
        s.AddObject(std::move(group));
    }
    return s;
}

void BM_SceneWithGroupsRenderIntoImage(benchmark::State& state)
{
    CScene& s = SceneWithGroups();
    CArgbImage image;
    image.Create(RECT{0, 0, kW, kH});
    for (auto _ : state) s.Render(&image, 1, 0);
    state.SetItemsProcessed(state.iterations());
    s.DeleteAllObjects();
}
BENCHMARK(BM_SceneWithGroupsRenderIntoImage)->Unit(benchmark::kMillisecond);

CCompound& OneGroup()
{
    static std::unique_ptr<CCompound> group = [] {
        Renderer();
        std::vector<std::unique_ptr<CGraphObj>> children;
        for (int k = 0; k < 3; ++k) children.push_back(BenchSquare(100.0f + 60.0f * k, 100.0f + 40.0f * k, 60.0f));
        auto g = std::make_unique<CCompound>();
        g->SetChildren(std::move(children));
        return g;
    }();
    return *group;
}

void BM_GroupBuild(benchmark::State& state)
{
    CCompound& group = OneGroup();
    for (auto _ : state) {
        group.Invalidate(1);
        group.RebuildImage();
    }
    state.counters["pixels"] = static_cast<double>(group.GetImage()->PixelCount());
}
BENCHMARK(BM_GroupBuild)->Unit(benchmark::kMillisecond);

void BM_GroupBaselineTwoClearsAndReadPixels(benchmark::State& state)
{
    CCompound& group = OneGroup();
    group.RebuildImage();
    const RECT b = group.GetImage()->rect;
    const int w = b.right - b.left, h = b.bottom - b.top;
    CGLRenderer& r = Renderer();
    std::vector<DWORD> pixels(static_cast<size_t>(w) * h);
    for (auto _ : state) {
        r.SelectTarget(1);
        SetOffscreenRenderFlag(1);
        r.SetCanvasRect(RECT{0, 0, w, h});
        r.BeginFrame(w, h, -1, -1, 0);
        SetOffscreenRenderFlag(0);
        for (int pass = 0; pass < 2; ++pass) {
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
            glFinish();
            glReadPixels(0, 0, w, h, 0x80E1 /* GL_BGRA */, GL_UNSIGNED_BYTE, pixels.data());
        }
    }
    state.counters["pixels"] = static_cast<double>(pixels.size());
}
BENCHMARK(BM_GroupBaselineTwoClearsAndReadPixels)->Unit(benchmark::kMillisecond);

// 50 frames of 320 x 240: a still backdrop square and one square a frame walking across.
CFrameList& SceneWith50Frames()
{
    Renderer();
    CScene& s = GetScene();
    s.DeleteAllObjects();
    s.SetCanvasSize(320, 240);
    s.GetProjectSet().outputWidth = 320;
    s.GetProjectSet().outputHeight = 240;
    // The list of a project without a canvas window, as the export of a loaded project sees it.
    static CFrameList frames(s);
    frames.SetFrameCount(50, 0, 0);
    auto backdrop = BenchSquare(160.0f, 120.0f, 100.0f);
    backdrop->SetFrameRange(0, 50);
    s.AddObject(std::move(backdrop));
    for (int i = 0; i < 50; ++i) {
        auto walker = BenchSquare(20.0f + 5.6f * i, 60.0f + 2.4f * i, 18.0f);
        walker->SetFrameRange(i, i + 1);
        s.AddObject(std::move(walker));
    }
    return frames;
}

void BM_PrepareFramesForExport50(benchmark::State& state)
{
    CFrameList& frames = SceneWith50Frames();
    for (auto _ : state) {
        frames.InvalidateRange(0, frames.GetCount());
        auto prepared = frames.PrepareFramesForExport(0, 0, 1);
        benchmark::DoNotOptimize(prepared);
    }
    state.SetItemsProcessed(state.iterations() * 50);
    GetScene().DeleteAllObjects();
}
BENCHMARK(BM_PrepareFramesForExport50)->Unit(benchmark::kMillisecond);

void BM_RenderFramesAlone50(benchmark::State& state)
{
    CFrameList& frames = SceneWith50Frames();
    for (auto _ : state) {
        frames.InvalidateRange(0, frames.GetCount());
        frames.RenderStaleFrames();
    }
    state.SetItemsProcessed(state.iterations() * 50);
    GetScene().DeleteAllObjects();
}
BENCHMARK(BM_RenderFramesAlone50)->Unit(benchmark::kMillisecond);

}  // namespace
