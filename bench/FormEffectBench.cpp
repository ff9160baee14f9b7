// One frame of the lattice, block and simple mesh effects: the effect marked dirty (as the object
// does on every frame evaluation), then Draw (mesh build, list compile and call) and glFinish,
// against the same frame of "No Form FX" on the same object. Also the plain patch build of a
// curved 15 x 15 lattice at the three qualities, with its triangle count, and Twirl's first build
// (polar grid and clipping).

#include "formfx/BlockScaleForm.h"
#include "formfx/FlyEffect.h"
#include "formfx/IllusionEffect.h"
#include "formfx/ScalarMeshEffect.h"
#include "formfx/SkewForm.h"
#include "formfx/TwirlEffect.h"
#include "formfx/FormEffectRegistry.h"
#include "formfx/MeshGrid.h"
#include "formfx/NoFormEffect.h"
#include "formfx/PatchMesh.h"
#include "formfx/PatchTolerance.h"
#include "formfx/WaterWobbleForm.h"
#include "BenchRenderer.h"
#include "geometry/Mesh2D.h"
#include "geometry/GLTexture.h"
#include "geometry/RenderFlags.h"
#include "geometry/ViewTransform.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// A texture of the object's size, made once per size.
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

enum Kind {
    kNone,
    kWobble,
    kWave,
    kBlock4,
    kBlock80,
    kCircleForm,
    kRotateCircle,
    kLibrate,
    kScaleLen,
    kSphereWave,
    kTwirl,
    kIllusion,
    kFly0,
    kFly9,
    kSkew,
    kLastKind = kSkew
};

// The simple mesh effects at Degree 50 (Illusion at Length 100, Skew at (50, 50)).
std::unique_ptr<CFormEffect> MakeMeshEffect(Kind kind)
{
    const int ids[] = {3007, 3010, 3009, 1201, 1200, 204, 1000, 20, 20, 36};
    std::unique_ptr<CFormEffect> effect = CFormEffectRegistry::Instance().CreateEffect(ids[kind - kCircleForm]);
    if (auto* skew = dynamic_cast<CSkewForm*>(effect.get())) skew->Params().Key().skew = CFPoint(50.0f, 50.0f);
    if (auto* scalar = dynamic_cast<CScalarMeshEffect*>(effect.get())) scalar->SetValue(kind == kIllusion ? 100.0f : 50.0f);
    if (auto* fly = dynamic_cast<CFlyEffect*>(effect.get())) fly->direction = kind == kFly0 ? 0 : 9;
    if (kind == kIllusion) effect->SetPathDirection(CFPoint(1.0f, 0.0f));
    return effect;
}

std::unique_ptr<CFormEffect> Make(Kind kind)
{
    switch (kind) {
    case kNone: return std::make_unique<CNoFormEffect>();
    case kWobble: return CFormEffectRegistry::Instance().CreateEffect(3);
    case kWave: return CFormEffectRegistry::Instance().CreateEffect(7);
    case kBlock4:
    case kBlock80: {
        auto block = std::make_unique<CBlockScaleForm>();
        block->Params().degree = 60.0f;
        block->H = block->V = kind == kBlock4 ? 4 : 80;
        return block;
    }
    default: return MakeMeshEffect(kind);
    }
}

// args: effect kind, width, height.
void BM_EffectFrame(benchmark::State& state)
{
    BenchRenderer();
    SetPatchTolerancesForQuality(1);
    GetViewTransform().SetIdentity(1);
    const int w = static_cast<int>(state.range(1)), h = static_cast<int>(state.range(2));
    std::unique_ptr<CFormEffect> effect = Make(static_cast<Kind>(state.range(0)));
    effect->SetRect(RECT{0, 0, w, h});
    effect->SetTexCoords({0.0f, 1.0f}, {0.0f, 1.0f});
    effect->SetTexture(Texture(w, h));
    glEnable(GL_TEXTURE_2D);
    auto frame = [](CFormEffect& e) {
        e.SetDirty(1);
        e.Draw(255);
        glFinish();
    };
    float progress = 0.0f;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (auto* water = dynamic_cast<CWaterWobbleForm*>(effect.get())) water->Wave().Key().progress = (progress += 1.0f);
        frame(*effect);
    }
    const double effectTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The baseline: as many "No Form FX" frames of the same object, right after.
    std::unique_ptr<CFormEffect> none = Make(kNone);
    none->SetRect(RECT{0, 0, w, h});
    none->SetTexCoords({0.0f, 1.0f}, {0.0f, 1.0f});
    none->SetTexture(Texture(w, h));
    const auto baseStart = std::chrono::steady_clock::now();
    for (int64_t k = 0; k < state.iterations(); ++k) frame(*none);
    const double baseTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - baseStart).count();
    state.counters["x_no_form_fx"] = baseTime > 0.0 ? effectTime / baseTime : 0.0;
    GetViewTransform().SetIdentity(0);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int kind = kNone; kind <= kLastKind; ++kind) {
        b->Args({kind, 256, 256});
        b->Args({kind, 1024, 768});
    }
    b->ArgNames({"effect", "w", "h"});
}
BENCHMARK(BM_EffectFrame)->Apply(Sizes)->Unit(benchmark::kMicrosecond);

// The plain patch build of a curved 15 x 15 lattice; arg: quality.
void BM_PatchBuild(benchmark::State& state)
{
    std::vector<CFPoint> points;
    BuildDefaultLattice(RECT{0, 0, 512, 512}, 15, 15, false, points);
    for (int j = 0; j < 15; ++j)
        for (int i = 0; i < 15; ++i) {
            CFPoint& p = points[static_cast<size_t>(j * 15 + i)];
            p.x += 20.0f * std::sin(static_cast<float>(j) * 0.9f);
            p.y += 16.0f * std::cos(static_cast<float>(i) * 0.8f);
        }
    SetPatchTolerancesForQuality(static_cast<int>(state.range(0)));
    int triangles = 0;
    for (auto _ : state) {
        CPatchMesh mesh;
        mesh.SetLattice(points.data(), 15, 15);
        mesh.Build();
        triangles = mesh.GetTriangleCount();
        benchmark::DoNotOptimize(mesh.GetTriangles());
    }
    state.counters["triangles"] = triangles;
}
BENCHMARK(BM_PatchBuild)->Arg(0)->Arg(1)->Arg(2)->ArgName("quality")->Unit(benchmark::kMillisecond);

// Twirl's first build on a new rectangle: the polar grid cut to the rectangle; args: w, h.
void BM_TwirlFirstBuild(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    int vertices = 0;
    for (auto _ : state) {
        CTwirlEffect twirl;
        twirl.SetRect(RECT{0, 0, w, h});
        twirl.SetTexCoords({0.0f, 1.0f}, {0.0f, 1.0f});
        std::unique_ptr<CMesh> mesh = twirl.CreateMesh();
        vertices = dynamic_cast<CMesh2D&>(*mesh).GetVertexCount();
        benchmark::DoNotOptimize(mesh.get());
    }
    state.counters["vertices"] = vertices;
}
BENCHMARK(BM_TwirlFirstBuild)->Args({256, 256})->Args({1024, 768})->Unit(benchmark::kMillisecond);

} // namespace
