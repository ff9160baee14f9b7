// One frame of each 3D form effect: the effect marked dirty, then Draw (mesh build, placement,
// face sort, drawing) and glFinish, against the same frame of "No Form FX" on the same object in
// the same run. Also the face order of Twist's 4,802 faces as a stable partition against the
// exchange sort it replaces.

#include "BenchRenderer.h"
#include "formfx/FormEffectRegistry.h"
#include "formfx/NoFormEffect.h"
#include "fx3d/RollForm.h"
#include "fx3d/ExplodeForm.h"
#include "fx3d/TileLayout.h"
#include "fx3d/TwistForm.h"
#include "geometry/GLRenderer.h"
#include "geometry/GLTexture.h"
#include "geometry/ViewTransform.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kView = 1280, kViewHeight = 1024;

void BeginPass()
{
    CGLRenderer* renderer = &BenchRenderer(kView, kViewHeight);
    // The pass feeds the camera its view and lens, as every render does.
    renderer->SetCanvasRect(RECT{0, 0, kView, kViewHeight});
    renderer->BeginFrame(kView, kViewHeight, -1, -1, 1);
    glEnable(GL_TEXTURE_2D);
}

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

std::unique_ptr<CFormEffect> Make(int id, bool half, int w, int h)
{
    std::unique_ptr<CFormEffect> effect =
        id == -1 ? std::make_unique<CNoFormEffect>() : CFormEffectRegistry::Instance().CreateEffect(id);
    if (half) {
        if (auto* roll = dynamic_cast<CRollForm*>(effect.get())) roll->Params().degree = 50.0f;
        if (auto* twist = dynamic_cast<CTwistForm*>(effect.get())) twist->Degree() = 50.0f;
        if (auto* tiles = dynamic_cast<CTileLayout*>(effect.get())) tiles->Degree() = 50.0f;
        if (auto* explode = dynamic_cast<CExplodeForm*>(effect.get())) explode->Degree() = 50.0f;
    }
    effect->SetRect(RECT{0, 0, w, h});
    effect->SetTexCoords({0.0f, 1.0f}, {0.0f, 1.0f});
    effect->SetTexture(Texture(w, h));
    return effect;
}

double TimeFrames(CFormEffect& effect, int64_t count)
{
    const auto start = std::chrono::steady_clock::now();
    for (int64_t k = 0; k < count; ++k) {
        effect.SetDirty(1);
        effect.Draw(255);
        glFinish();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// args: effect id, Degree 50 (1) or defaults (0), width, height.
void BM_Effect3DFrame(benchmark::State& state)
{
    BeginPass();
    GetViewTransform().SetIdentity(1);
    const int w = static_cast<int>(state.range(2)), h = static_cast<int>(state.range(3));
    std::unique_ptr<CFormEffect> effect = Make(static_cast<int>(state.range(0)), state.range(1) != 0, w, h);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        effect->SetDirty(1);
        effect->Draw(255);
        glFinish();
    }
    const double effectTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::unique_ptr<CFormEffect> none = Make(-1, false, w, h);
    const double baseTime = TimeFrames(*none, state.iterations());
    state.counters["x_no_form_fx"] = baseTime > 0.0 ? effectTime / baseTime : 0.0;
    GetViewTransform().SetIdentity(0);
}

void Effects(benchmark::internal::Benchmark* b)
{
    for (int id : {10, 302, 303, 200, 203, 1001, 10000})
        for (int half : {0, 1}) {
            b->Args({id, half, 256, 256});
            b->Args({id, half, 1024, 768});
        }
    b->ArgNames({"id", "deg50", "w", "h"});
}
BENCHMARK(BM_Effect3DFrame)->Apply(Effects)->Unit(benchmark::kMicrosecond);

// Twist's 50 x 50 grid twisted half-way and placed: 4,802 faces in their build order.
CTwistMesh& TwistFaces()
{
    static std::unique_ptr<CTwistMesh> mesh = [] {
        BeginPass();
        auto m = std::make_unique<CTwistMesh>();
        m->SetOffset(CFPoint(640.0f, 512.0f));
        m->SetSize(1000, 800);
        m->BuildTwist(0.5f);
        m->PlaceVertices();
        return m;
    }();
    return *mesh;
}

// The exchange sort by the 0/1 key with an early stop, exchanging the faces' index blocks.
void ExchangeSort(CMesh3D& mesh)
{
    const int n = mesh.GetFaceCount();
    std::vector<int> keys(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) keys[static_cast<size_t>(i)] = mesh.FaceKey(i);
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int i = 0; i + 1 < n; ++i)
            if (keys[static_cast<size_t>(i)] > keys[static_cast<size_t>(i + 1)]) {
                std::swap(keys[static_cast<size_t>(i)], keys[static_cast<size_t>(i + 1)]);
                std::swap(mesh.Face(i).indices, mesh.Face(i + 1).indices);
                swapped = true;
            }
    }
}

void BM_SortTwistFaces(benchmark::State& state)
{
    CTwistMesh& mesh = TwistFaces();
    const std::vector<CMeshFace> original = mesh.Faces();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        mesh.Faces() = original;
        mesh.SortFaces();
    }
    const double partitionTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto exchangeStart = std::chrono::steady_clock::now();
    for (int64_t k = 0; k < state.iterations(); ++k) {
        mesh.Faces() = original;
        ExchangeSort(mesh);
    }
    const double exchangeTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - exchangeStart).count();
    state.counters["faces"] = static_cast<double>(mesh.GetFaceCount());
    state.counters["x_exchange_sort"] = exchangeTime > 0.0 ? partitionTime / exchangeTime : 0.0;
    mesh.Faces() = original;
}
BENCHMARK(BM_SortTwistFaces)->Unit(benchmark::kMicrosecond);

} // namespace
