// One canvas redraw (the scene rendered onto the canvas, the overlays, the read-back and the
// blit into the window) at 1024 x 768 with 20 objects, five of them selected under the Select
// tool so that their handles are drawn, against a bare clear and the same present of the same
// size in the same run. Every drag step of every tool costs one redraw.

#include "BenchSquare.h"
#include "geometry/BezierPath.h"
#include "geometry/GLRenderer.h"
#include "geometry/ViewTransform.h"
#include "model/Curver.h"
#include "model/Scene.h"
#include "platform/FrameWnd.h"
#include "platform/Messages.h"
#include "shell/SceneWnd.h"
#include "tools/ToolManager.h"
#include "tools/ToolServices.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kW = 1024, kH = 768;

struct Canvas {
    CFrameWnd* frame = nullptr;
    CSceneWnd* canvas = nullptr;
    Canvas()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        frame = new CFrameWnd;
        frame->Create(nullptr, "Bench", WS_OVERLAPPEDWINDOW, RECT{0, 0, kW + 100, kH + 100});
        CScene& scene = GetScene();
        scene.GetProjectSet().canvasWidth = kW;
        scene.GetProjectSet().canvasHeight = kH;
        canvas = new CSceneWnd;
        canvas->CreateCanvas(frame);
        scene.Initialize(canvas);
        canvas->AttachScene();
        // The client area, without the border (and with no bars: the project fits).
        canvas->MoveWindow(0, 0, kW + 2, kH + 2);
        for (int i = 0; i < 20; ++i) scene.AddObject(BenchSquare(60.0f + 45.0f * i, 50.0f + 33.0f * i, 50.0f, 4));
        // The tools draw the overlays: the selected objects' inverting handle lines.
        InstallToolServices();
        CToolManager& tools = scene.GetToolManager();
        tools.CreateTools();
        tools.SetCurrentIndex(tools.IndexOfTool(298));
        for (int i = 0; i < 20; i += 4) scene.GetObjectAt(i)->SetSelected(1);
        PumpWaitingMessages();
    }
    // At exit the window layer's per-thread state is gone before the statics that would take
    // the windows and the scene down: the figures are out, the process ends here.
    ~Canvas()
    {
        std::fflush(nullptr);
        std::_Exit(0);
    }
};

Canvas& TheCanvas()
{
    static Canvas canvas;
    return canvas;
}

void BM_CanvasRedraw(benchmark::State& state)
{
    CSceneWnd* canvas = TheCanvas().canvas;
    for (auto _ : state) canvas->Redraw();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CanvasRedraw)->Unit(benchmark::kMillisecond);

void BM_BareClearAndPresent(benchmark::State& state)
{
    TheCanvas();
    CGLRenderer* r = GetGLRenderer();
    for (auto _ : state) {
        r->SelectTarget(0);
        r->BeginFrame(kW, kH, -1, -1, 1);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        r->SwapBuffers();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareClearAndPresent)->Unit(benchmark::kMillisecond);

} // namespace
