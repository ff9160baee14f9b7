// Free form, the hand-sculpted lattice (and Grid Form and Lens Form, edited by hand too): one frame (the effect marked dirty, Draw, glFinish) of a
// lattice deformed by a fixed Enlarge stroke at grid sizes 4 and 2, against the same frame of
// "No Form FX" on the same object in the same run; and the deform tools' 20 ms tick on the 251 x
// 251 lattice of a 500 x 500 object at grid 2, as a share of that period, alone and together
// with the rebuild and draw that follow it while the user drags.

#include "BenchRenderer.h"
#include "formfx/DeformToolState.h"
#include "formfx/FreeForm.h"
#include "formfx/GridForm.h"
#include "formfx/LensForm.h"
#include "formfx/LatticeDeform.h"
#include "formfx/NoFormEffect.h"
#include "formfx/PatchTolerance.h"
#include "geometry/GLRenderer.h"
#include "geometry/GLTexture.h"
#include "geometry/ViewTransform.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr double kTickPeriodSeconds = 0.020;

CGLRenderer& Renderer() { return BenchRenderer(); }

GLuint Texture(int w, int h)
{
    std::vector<DWORD> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<DWORD>(i * 2654435761u);
    return static_cast<GLuint>(CreateGLTexture(pixels.data(), SIZE{w, h}, false));
}

// A Free form over w x h at the grid size, after twenty Enlarge ticks along a diagonal.
std::unique_ptr<CFreeForm> SculptedForm(int w, int h, float gridSize)
{
    auto form = std::make_unique<CFreeForm>();
    form->SetRect(RECT{0, 0, w, h});
    form->SetGridSize(gridSize); // lays the lattice anew over the rectangle
    SetDeformTool(static_cast<int>(DeformTool::Enlarge));
    for (int k = 0; k < 20; ++k)
        form->ApplyTimerTool(CFPoint(static_cast<float>(w) * (0.3f + 0.02f * static_cast<float>(k)), static_cast<float>(h) * 0.5f));
    return form;
}

void Prepare(CFormEffect& effect, int w, int h, GLuint texture)
{
    effect.SetRect(RECT{0, 0, w, h});
    effect.SetTexCoords({0.0f, 1.0f}, {0.0f, 1.0f});
    effect.SetTexture(texture);
}

void Frame(CFormEffect& effect)
{
    effect.SetDirty(1);
    effect.Draw(255);
    glFinish();
}

// The effect's frames of a w x h picture timed by the benchmark loop, then as many of "No Form
// FX" on the same picture: their ratio as x_no_form_fx.
void FramesAgainstNoFormFx(benchmark::State& state, CFormEffect& effect, int w, int h)
{
    Renderer();
    SetPatchTolerancesForQuality(1);
    GetViewTransform().SetIdentity(1);
    const GLuint texture = Texture(w, h);
    glEnable(GL_TEXTURE_2D);
    Prepare(effect, w, h, texture);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) Frame(effect);
    const double formTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    CNoFormEffect none;
    Prepare(none, w, h, texture);
    const auto baseStart = std::chrono::steady_clock::now();
    for (int64_t k = 0; k < state.iterations(); ++k) Frame(none);
    const double baseTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - baseStart).count();
    state.counters["x_no_form_fx"] = baseTime > 0.0 ? formTime / baseTime : 0.0;
    GetViewTransform().SetIdentity(0);
}

// args: grid size, width, height.
void BM_FreeFormFrame(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(1)), h = static_cast<int>(state.range(2));
    std::unique_ptr<CFreeForm> form = SculptedForm(w, h, static_cast<float>(state.range(0)));
    FramesAgainstNoFormFx(state, *form, w, h);
    state.counters["lattice_points"] = static_cast<double>(form->Grid().points.size());
}
BENCHMARK(BM_FreeFormFrame)
    ->Args({4, 256, 256})
    ->Args({2, 256, 256})
    ->Args({4, 1024, 768})
    ->Args({2, 1024, 768})
    ->ArgNames({"grid", "w", "h"})
    ->Unit(benchmark::kMicrosecond);

// Grid Form's 10 x 10 lattice with a scaled block of points, or Lens Form with an enlarge and a
// shrink lens, each against "No Form FX"; args: the effect (1 Grid Form, 4 Lens Form), w, h.
std::unique_ptr<CMeshFormEffect> EditedForm(int type, int w, int h)
{
    if (type == 1) {
        auto form = std::make_unique<CGridForm>();
        form->EnsureGridCount(10, 10);
        form->SetRect(RECT{0, 0, w, h});
        CGridPointEditor& editor = form->PointEditor();
        for (int j = 3; j < 7; ++j)
            for (int i = 3; i < 7; ++i) editor.At(j, i).selected = 1;
        const POINT pivot = editor.GetPivot();
        editor.ScaleSelected(POINT{pivot.x + 10, pivot.y}, POINT{pivot.x + 14, pivot.y});
        form->OnGridChanged();
        return form;
    }
    auto form = std::make_unique<CLensForm>();
    form->SetRect(RECT{0, 0, w, h});
    auto& lenses = form->Lenses().lenses;
    lenses.resize(2);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    lenses[0].rect.Set(fw * 0.1f, fh * 0.1f, fw * 0.6f, fh * 0.6f);
    lenses[1].rect.Set(fw * 0.4f, fh * 0.4f, fw * 0.9f, fh * 0.9f);
    lenses[1].kind = CLensRect::kShrink;
    return form;
}

void BM_EditedFormFrame(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(1)), h = static_cast<int>(state.range(2));
    std::unique_ptr<CMeshFormEffect> form = EditedForm(static_cast<int>(state.range(0)), w, h);
    FramesAgainstNoFormFx(state, *form, w, h);
}
BENCHMARK(BM_EditedFormFrame)
    ->Args({1, 256, 256})
    ->Args({4, 256, 256})
    ->Args({1, 1024, 768})
    ->Args({4, 1024, 768})
    ->ArgNames({"type", "w", "h"})
    ->Unit(benchmark::kMicrosecond);

// One tick of a timer tool on the 251 x 251 lattice; arg: the tool (Enlarge, Clockwise, Special
// Enlarge, Resume). With draw = 1 the tick is followed by the tracking rebuild and draw.
void BM_DeformTick(benchmark::State& state)
{
    const int tool = static_cast<int>(state.range(0));
    const bool draw = state.range(1) != 0;
    if (draw) {
        Renderer();
        SetPatchTolerancesForQuality(1);
        GetViewTransform().SetIdentity(1);
        glEnable(GL_TEXTURE_2D);
    }
    std::unique_ptr<CFreeForm> form = SculptedForm(500, 500, 2.0f);
    if (draw) Prepare(*form, 500, 500, Texture(500, 500));
    form->SetTracking(1);
    SetDeformTool(tool);
    const CFPoint centre(250.0f, 250.0f);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        form->ApplyTimerTool(centre);
        if (draw) Frame(*form);
        benchmark::DoNotOptimize(form->Grid().points.data());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["share_of_20ms"] = seconds / static_cast<double>(state.iterations()) / kTickPeriodSeconds;
    state.counters["lattice_points"] = static_cast<double>(form->Grid().points.size());
    SetDeformTool(static_cast<int>(DeformTool::Enlarge));
    if (draw) GetViewTransform().SetIdentity(0);
}
BENCHMARK(BM_DeformTick)
    ->Args({static_cast<int>(DeformTool::Enlarge), 0})
    ->Args({static_cast<int>(DeformTool::Clockwise), 0})
    ->Args({static_cast<int>(DeformTool::SpecialEnlarge), 0})
    ->Args({static_cast<int>(DeformTool::Resume), 0})
    ->Args({static_cast<int>(DeformTool::Enlarge), 1})
    ->ArgNames({"tool", "draw"})
    ->Unit(benchmark::kMicrosecond);

} // namespace
