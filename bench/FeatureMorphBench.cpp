// One frame of "Feature Form" (5 lines of 20 points, one of them a mask line with a soft edge of
// 10) and of "Morpher" (10 line pairs of 20 points): the effect marked dirty as the object does on
// every frame, Draw and glFinish, against as many frames of "No Form FX" on the same object right
// after. Both effects triangulate on every mesh build, so the triangulation of 200 and 2,000 line
// points is measured on its own too.

#include "BenchRenderer.h"
#include "formfx/FeatureForm.h"
#include "formfx/Morpher.h"
#include "formfx/NoFormEffect.h"
#include "geometry/ArgbImage.h"
#include "geometry/GLRenderer.h"
#include "geometry/GLTexture.h"
#include "geometry/Mesh2D.h"
#include "geometry/Triangulator.h"
#include "geometry/ViewTransform.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

CGLRenderer& Renderer() { return BenchRenderer(); }

GLuint Texture(int w, int h)
{
    static std::vector<std::pair<int, GLuint>> made;
    for (const auto& [key, name] : made)
        if (key == w * 100000 + h) return name;
    std::vector<DWORD> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<DWORD>(i * 2654435761u);
    const GLuint name = static_cast<GLuint>(CreateGLTexture(pixels.data(), SIZE{w, h}, false));
    made.emplace_back(w * 100000 + h, name);
    return name;
}

// count open wavy lines of n points across the rectangle, one above the other.
void AddWaves(CFeatureLineEditor& set, int count, int n, int w, int h, float shift)
{
    for (int l = 0; l < count; ++l) {
        auto line = std::make_unique<CFeatureLine>();
        const float y = static_cast<float>(h) * static_cast<float>(l + 1) / static_cast<float>(count + 1);
        for (int k = 0; k < n; ++k) {
            const float x = static_cast<float>(w) * (0.05f + 0.9f * static_cast<float>(k) / static_cast<float>(n - 1));
            line->points.Add(CFPoint(x, y + shift + 0.2f * static_cast<float>(h) / static_cast<float>(count + 1) *
                                                         std::sin(static_cast<float>(k) * 0.7f)));
        }
        set.GetLineArray().push_back(std::move(line));
    }
}

// A closed mask line of n points: a circle in the middle of the rectangle.
void AddMaskCircle(CFeatureLineEditor& set, int n, int w, int h)
{
    auto line = std::make_unique<CFeatureLine>();
    line->closed = 1;
    line->mask = 1;
    const float r = 0.2f * static_cast<float>(std::min(w, h));
    for (int k = 0; k < n; ++k) {
        const float a = -2.0f * 3.14159265f * static_cast<float>(k) / static_cast<float>(n);
        line->points.Add(CFPoint(static_cast<float>(w) / 2 + r * std::cos(a), static_cast<float>(h) / 2 + r * std::sin(a)));
    }
    set.GetLineArray().push_back(std::move(line));
}

enum Kind { kFeatureForm, kMorpher };

std::unique_ptr<CFormEffect> Make(Kind kind, int w, int h, CArgbImage& source)
{
    if (kind == kFeatureForm) {
        auto f = std::make_unique<CFeatureForm>();
        // Four wavy lines in the top and bottom bands and the mask circle between them.
        for (CFeatureLineEditor* set : {&f->FeatureLines(), static_cast<CFeatureLineEditor*>(&f->FormLines())}) {
            auto band = std::make_unique<CFeatureLineEditor>();
            AddWaves(*band, 2, 20, w, h / 4, set == &f->FeatureLines() ? 0.0f : 3.0f);
            for (auto& line : band->GetLineArray()) set->GetLineArray().push_back(std::move(line));
            band->GetLineArray().clear();
            AddWaves(*band, 2, 20, w, h / 4, set == &f->FeatureLines() ? 0.0f : 3.0f);
            for (auto& line : band->GetLineArray()) {
                for (CFPoint& p : line->points) p.y += 0.75f * static_cast<float>(h);
                set->GetLineArray().push_back(std::move(line));
            }
            AddMaskCircle(*set, 20, w, h);
        }
        f->SetMaskEdge(10);
        f->SetSourceImage(&source);
        f->SetRect(RECT{0, 0, w, h});
        return f;
    }
    auto m = std::make_unique<CMorpher>();
    m->SetRect(RECT{0, 0, w, h});
    AddWaves(m->SourceLines(), 10, 20, w, h, 0.0f);
    AddWaves(m->DestinationLines(), 10, 20, w, h, 4.0f);
    m->SetSourceImage(&source);
    return m;
}

// args: effect kind, width, height.
void BM_FeatureEffectFrame(benchmark::State& state)
{
    Renderer();
    GetViewTransform().SetIdentity(1);
    const int w = static_cast<int>(state.range(1)), h = static_cast<int>(state.range(2));
    CArgbImage source;
    source.Create(RECT{0, 0, w, h});
    source.Fill(0xFF808080u);
    std::unique_ptr<CFormEffect> effect = Make(static_cast<Kind>(state.range(0)), w, h, source);
    effect->SetTexCoords({0.0f, 1.0f}, {0.0f, 1.0f});
    effect->SetTexture(Texture(w, h));
    glEnable(GL_TEXTURE_2D);
    auto frame = [](CFormEffect& e) {
        e.SetDirty(1);
        e.Draw(255);
        glFinish();
    };
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) frame(*effect);
    const double effectTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto none = std::make_unique<CNoFormEffect>();
    none->SetRect(RECT{0, 0, w, h});
    none->SetTexCoords({0.0f, 1.0f}, {0.0f, 1.0f});
    none->SetTexture(Texture(w, h));
    const auto baseStart = std::chrono::steady_clock::now();
    for (int64_t k = 0; k < state.iterations(); ++k) frame(*none);
    const double baseTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - baseStart).count();
    state.counters["x_no_form_fx"] = baseTime > 0.0 ? effectTime / baseTime : 0.0;
    if (const auto* mesh = dynamic_cast<const CMesh2D*>(effect->GetMesh()))
        state.counters["triangles"] = mesh->GetTriangleCount();
    GetViewTransform().SetIdentity(0);
}
BENCHMARK(BM_FeatureEffectFrame)
    ->Args({kFeatureForm, 256, 256})
    ->Args({kFeatureForm, 1024, 768})
    ->Args({kMorpher, 256, 256})
    ->Args({kMorpher, 1024, 768})
    ->ArgNames({"effect", "w", "h"})
    ->Unit(benchmark::kMicrosecond);

// The triangulation of the line points and the frame; arg: line points (lines of 20).
void BM_FeatureTriangulation(benchmark::State& state)
{
    const int points = static_cast<int>(state.range(0));
    CFeatureLineEditor set;
    AddWaves(set, points / 20, 20, 1024, 768, 0.0f);
    CFeatureLineArray lines;
    set.GetLines(lines);
    auto frame = std::make_unique<CFeatureLine>();
    frame->closed = 1;
    for (CFPoint p : {CFPoint(0, 0), CFPoint(0, 768), CFPoint(1024, 768), CFPoint(1024, 0)}) frame->points.Add(p);
    lines.push_back(std::move(frame));
    int triangles = 0;
    for (auto _ : state) {
        CTriangulator triangulator;
        triangulator.Build(lines);
        triangulator.Sweep();
        triangles = triangulator.GetTriangleCount();
    }
    state.counters["triangles"] = triangles;
}
BENCHMARK(BM_FeatureTriangulation)->Arg(200)->Arg(2000)->ArgName("points")->Unit(benchmark::kMillisecond);

} // namespace
