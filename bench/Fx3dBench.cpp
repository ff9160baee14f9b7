// One frame of each 3D form effect: the effect marked dirty, then Draw (mesh build, placement,
// face sort, drawing) and glFinish, against the same frame of "No Form FX" on the same object in
// the same run. Also the face order of Twist's 4,802 faces as a stable partition against the
// exchange sort it replaces.

#include "BenchRenderer.h"
#include "formfx/FormEffectRegistry.h"
#include "formfx/NoFormEffect.h"
#include "fx3d/RollForm.h"
#include "fx3d/ExplodeForm.h"
#include "fx3d/ExplodeMesh.h"
#include "fx3d/TileLayout.h"
#include "fx3d/TwistForm.h"
#include "fx3d/CircleWaveMesh.h"
#include "fx3d/FlagMesh.h"
#include "fx3d/PageCurlForm.h"
#include "fx3d/PageCurlMesh.h"
#include "fx3d/SprayLightForm.h"
#include "fx3d/SprayLightRayMesh.h"
#include "geometry/ShapeSet.h"
#include "geometry/ShapeOutline.h"
#include "geometry/GLRenderer.h"
#include "geometry/GLTexture.h"
#include "geometry/ViewTransform.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kView = 1280, kViewHeight = 1024;

// Has to run before the texture, mesh and draw calls below, because GL work needs a current
// context and the frame started here supplies the camera's view. Each timing function goes through
// it, directly or by way of BeginSmallPass or TwistFaces.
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
    // The textures live for the whole process, so repeated runs at one size reuse a single upload.
    // The key packs both sides into one int: 256 x 256 becomes 25600256. It stays unique while h
    // is below 100000, and w must stay below 21475 or the product overflows.
    static std::vector<std::pair<int, GLuint>> made;
    for (const auto& [key, name] : made)
        if (key == w * 100000 + h) return name;
    std::vector<DWORD> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    // The product is cut to its low 32 bits, giving neighbouring pixels very different colours,
    // and the OR then forces alpha to 255 so that the picture is opaque.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<DWORD>(i * 2654435761u);
    const GLuint name = static_cast<GLuint>(CreateGLTexture(pixels.data(), SIZE{w, h}, false));
    made.emplace_back(w * 100000 + h, name);
    return name;
}

// Builds an effect ready to draw; id -1 selects the baseline instead of asking the registry. A
// current GL context is required, since the texture may be created here.
std::unique_ptr<CFormEffect> Make(int id, bool half, int w, int h)
{
    std::unique_ptr<CFormEffect> effect =
        id == -1 ? std::make_unique<CNoFormEffect>() : CFormEffectRegistry::Instance().CreateEffect(id);
    // Each cast succeeds only for its own class, so an effect that matches none of them keeps its
    // defaults even when half is set. The degree is in place before the first Draw builds a mesh.
    if (half) {
        if (auto* roll = dynamic_cast<CRollForm*>(effect.get())) roll->Params().degree = 50.0f;
        if (auto* twist = dynamic_cast<CTwistForm*>(effect.get())) twist->Degree() = 50.0f;
        if (auto* tiles = dynamic_cast<CTileLayout*>(effect.get())) tiles->Degree() = 50.0f;
        if (auto* explode = dynamic_cast<CExplodeForm*>(effect.get())) explode->Degree() = 50.0f;
        if (auto* curl = dynamic_cast<CPageCurlForm*>(effect.get())) curl->Degree() = 50.0f;
    }
    effect->SetRect(RECT{0, 0, w, h});
    effect->SetTexCoords({0.0f, 1.0f}, {0.0f, 1.0f});
    effect->SetTexture(Texture(w, h));
    return effect;
}

// Returns the total seconds for count frames, not the time of one. It repeats the steps of the
// loop in BM_Effect3DFrame, and the two must stay alike for the ratio to mean anything.
double TimeFrames(CFormEffect& effect, int64_t count)
{
    const auto start = std::chrono::steady_clock::now();
    for (int64_t k = 0; k < count; ++k) {
        effect.SetDirty(1);
        effect.Draw(255);
        // GL may queue commands and return early; waiting here puts the drawing itself inside the
        // measured time.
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
    // The benchmark library keeps its own clock, but the ratio needs a total that can be set
    // against TimeFrames, so the loop is also timed by hand.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        effect->SetDirty(1);
        effect->Draw(255);
        glFinish();
    }
    const double effectTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::unique_ptr<CFormEffect> none = Make(-1, false, w, h);
    // Runs after the state loop, so it adds nothing to the reported time. Both totals cover the
    // same number of frames, which makes their quotient a per-frame ratio: 2.0 s against 0.5 s
    // gives 4.
    const double baseTime = TimeFrames(*none, state.iterations());
    state.counters["x_no_form_fx"] = baseTime > 0.0 ? effectTime / baseTime : 0.0;
    // The view transform is shared by the whole program, so the identity mode switched on above is
    // switched off again for whatever runs next.
    GetViewTransform().SetIdentity(0);
}

void Effects(benchmark::internal::Benchmark* b)
{
    // Eleven ids, two degree settings and two sizes register 44 runs. The order of the values must
    // match the range indices read in BM_Effect3DFrame.
    for (int id : {5, 6, 10, 15, 22, 302, 303, 200, 203, 1001, 10000})
        for (int half : {0, 1}) {
            b->Args({id, half, 256, 256});
            b->Args({id, half, 1024, 768});
        }
    b->ArgNames({"id", "deg50", "w", "h"});
}
BENCHMARK(BM_Effect3DFrame)->Apply(Effects)->Unit(benchmark::kMicrosecond);

// The per-draw mesh work of the lit and ray effects for a 400 x 300 object in a 640 x 480
// viewport, against a memcpy of the resulting vertex array's bytes in the same run.
enum MeshWork { kFlag, kPageCurl, kCircleDeform, kSprayRays, kExplodeScatter };

void BeginSmallPass()
{
    BeginPass();
    // Must follow BeginPass, so that 640 x 480 is the viewport in force whatever the larger pass
    // has set.
    glViewport(0, 0, 640, 480);
}

// An ellipse of four cubic nodes around the object's centre.
CShapeSet& EllipseOutline()
{
    // Filled on the first call only, guarded by the outline count. Being static, it outlives the
    // ray meshes that are handed its address.
    static CShapeSet set;
    if (set.GetOutlineCount() == 0) {
        auto outline = std::make_unique<CShapeOutline>();
        outline->nodes = std::make_unique<CBezierNodeArray>();
        // The radii are half of the 400 x 300 object. Each handle lies k times a radius from its
        // node: 110.46 along x or about 82.85 along y, so the node at (200, 0) has handles at
        // (200, -82.85) and (200, 82.85).
        const float k = 0.5523f, rx = 200.0f, ry = 150.0f;
        outline->nodes->Add(CPathNode{{rx, 0}, {rx, -ry * k}, {rx, ry * k}});
        outline->nodes->Add(CPathNode{{0, ry}, {rx * k, ry}, {-rx * k, ry}});
        outline->nodes->Add(CPathNode{{-rx, 0}, {-rx, ry * k}, {-rx, -ry * k}});
        outline->nodes->Add(CPathNode{{0, -ry}, {-rx * k, -ry}, {rx * k, -ry}});
        // Repeats the first node, so five nodes bound four arcs and the outline ends where it
        // began.
        outline->nodes->Add(CPathNode{{rx, 0}, {rx, -ry * k}, {rx, ry * k}});
        set.GetOutlines().Add(std::move(outline));
    }
    return set;
}

void BM_MeshWork(benchmark::State& state)
{
    BeginSmallPass();
    GetViewTransform().SetIdentity(1);
    const auto kind = static_cast<MeshWork>(state.range(0));
    CCircleWaveMesh circle;
    // The circle and explode meshes are built before the clock starts, so their cases time only
    // Deform and Scatter. The flag, curl and ray meshes are made anew in each iteration, and their
    // build is part of the result.
    if (kind == kCircleDeform) {
        circle.SetOffset(CFPoint(320.0f, 240.0f));
        circle.SetSize(400, 300);
        circle.Build();
    }
    CExplodeMesh explode;
    if (kind == kExplodeScatter) {
        explode.SetSeed(7);
        explode.SetOffset(CFPoint(320.0f, 240.0f));
        explode.SetSize(400, 300);
        explode.Build();
    }
    size_t bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        switch (kind) {
        case kFlag: {
            CFlagMesh flag;
            flag.SetOffset(CFPoint(320.0f, 240.0f));
            flag.SetSize(400, 300);
            flag.SetStep(700.0f / 408.0f);
            flag.Build();
            flag.Wave(CFlagWave{10.0f, 2.0f, 2.0f, 5.0f});
            bytes = flag.Vertices().size() * sizeof(CVertex3D);
            break;
        }
        case kPageCurl: {
            CPageCurlMesh curl;
            curl.SetOffset(CFPoint(320.0f, 240.0f));
            curl.SetSize(400, 300);
            curl.SetParams(45.01f, 20.0f, 0.5f);
            curl.Build();
            curl.PlaceCurl();
            bytes = curl.Vertices().size() * sizeof(CVertex3D);
            break;
        }
        case kCircleDeform:
            circle.Deform();
            bytes = circle.Vertices().size() * sizeof(CVertex3D);
            break;
        case kExplodeScatter:
            explode.Scatter(0.5f);
            bytes = explode.Vertices().size() * sizeof(CVertex3D);
            break;
        case kSprayRays: {
            CSprayLightRayMesh rays;
            rays.SetOffset(CFPoint(320.0f, 240.0f));
            rays.SetSize(400, 300);
            rays.outline = &EllipseOutline();
            rays.Build();
            rays.SortFaces();
            bytes = rays.Vertices().size() * sizeof(CVertex3D);
            break;
        }
        }
        // Makes the compiler treat the vertex writes as observed, so it cannot drop work whose
        // result is not read.
        benchmark::ClobberMemory();
    }
    const double work = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The loop has left bytes at the size of the vertex array. Filling both buffers with zeros
    // also touches their memory before the copy is timed.
    std::vector<char> from(bytes), to(bytes);
    const auto copyStart = std::chrono::steady_clock::now();
    for (int64_t k = 0; k < state.iterations(); ++k) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    const double copy = std::chrono::duration<double>(std::chrono::steady_clock::now() - copyStart).count();
    state.counters["vertex_bytes"] = static_cast<double>(bytes);
    // Work of 900 µs against copies of 300 µs gives 3: the mesh step costs three times as much as
    // moving its vertices once.
    state.counters["x_memcpy"] = copy > 0.0 ? work / copy : 0.0;
    GetViewTransform().SetIdentity(0);
}
BENCHMARK(BM_MeshWork)->Arg(kFlag)->Arg(kPageCurl)->Arg(kCircleDeform)->Arg(kSprayRays)->Arg(kExplodeScatter)->ArgName("kind")->Unit(benchmark::kMicrosecond);

// The circular surface's build, once per viewport size: the polar grid clipped to the object.
void BM_CircleWaveBuild(benchmark::State& state)
{
    BeginSmallPass();
    for (auto _ : state) {
        // A new object in each iteration makes every pass a first build, with nothing kept from
        // the one before.
        CCircleWaveMesh circle;
        circle.SetSize(400, 300);
        circle.Build();
        benchmark::DoNotOptimize(circle.GetVertexCount());
    }
}
BENCHMARK(BM_CircleWaveBuild)->Unit(benchmark::kMillisecond);

// Twist's 50 x 50 grid twisted half-way and placed: 4,802 faces in their build order.
CTwistMesh& TwistFaces()
{
    // The lambda runs once, on the first call; later calls return the same mesh, so a caller that
    // reorders its faces must put them back. BeginPass comes before PlaceVertices because it sets
    // the camera's view, and the offset is the centre of the 1280 x 1024 view.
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
    // Keys are read once up front and then travel with the index blocks; swapping one without the
    // other would pair later comparisons with the wrong face.
    for (int i = 0; i < n; ++i) keys[static_cast<size_t>(i)] = mesh.FaceKey(i);
    // Stops after a pass without a swap. Keys 1, 1, 0 become 1, 0, 1, then 0, 1, 1, and a third
    // pass finds nothing to do: a 0 moves only one place forward per pass. The strict comparison
    // keeps faces with equal keys in their order.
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
        // Without this, iterations after the first would sort faces already in order. The copy is
        // timed in both loops, so it weighs on both sides of the ratio.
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
    // Below 1 the partition is faster: 20 µs against 2000 µs gives 0.01.
    state.counters["x_exchange_sort"] = exchangeTime > 0.0 ? partitionTime / exchangeTime : 0.0;
    // The mesh outlives this call, and the library may call the function again with more
    // iterations; that call must find the build order when it takes its own copy.
    mesh.Faces() = original;
}
BENCHMARK(BM_SortTwistFaces)->Unit(benchmark::kMicrosecond);

} // namespace
