// "PathForm": one frame (marked dirty, Draw, glFinish) on a four-node S-curve and on a closed
// circle, on objects of 256 x 256 and 1024 x 768, against the "No Form FX" frame of the same
// object right after; and the strip build alone with its piece count for a straight slanted
// segment, a half circle and the S-curve at half widths 20 and 200.

#include "formfx/NoFormEffect.h"
#include "formfx/PathFormEffect.h"
#include "formfx/PathStripMesh.h"
#include "BenchRenderer.h"
#include "geometry/GLTexture.h"
#include "geometry/ViewTransform.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

GLuint Texture(int w, int h)
{
    std::vector<DWORD> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | static_cast<DWORD>(i * 2654435761u);
    return static_cast<GLuint>(CreateGLTexture(pixels.data(), SIZE{w, h}, false));
}

CPathNode Node(CFPoint p, CFPoint in, CFPoint out)
{
    CPathNode n;
    n.point = p;
    n.control1 = in;
    n.control2 = out;
    n.smooth = 1;
    return n;
}

// Four nodes weaving across the rectangle, about twice its width long; or a circle through it.
void SetPath(CPathFormEffect& e, int w, int h, bool circle)
{
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    CBezierNodeArray& nodes = e.Params().Key().nodes;
    nodes.SetSize(0);
    if (circle) {
        const float cx = fw / 2, cy = fh / 2, r = fh * 0.6f, k = 0.5522847f * r;
        nodes.Add(Node({cx - r, cy}, {cx - r, cy + k}, {cx - r, cy - k}));
        nodes.Add(Node({cx, cy - r}, {cx - k, cy - r}, {cx + k, cy - r}));
        nodes.Add(Node({cx + r, cy}, {cx + r, cy - k}, {cx + r, cy + k}));
        nodes.Add(Node({cx, cy + r}, {cx + k, cy + r}, {cx - k, cy + r}));
        e.m_closed = 1;
        e.Params().Key().position = 20.0f;
        return;
    }
    for (int i = 0; i < 4; ++i) {
        const float x = fw * (-0.2f + 0.47f * static_cast<float>(i)), y = fh * (i % 2 ? 0.3f : 0.7f);
        const float dx = fw * 0.15f, dy = (i % 2 ? -1.0f : 1.0f) * fh * 0.3f;
        nodes.Add(Node({x, y}, {x - dx, y - dy}, {x + dx, y + dy}));
    }
    e.Params().Key().position = 50.0f;
}

// args: shape (0 S-curve, 1 circle), width, height.
void BM_PathFormFrame(benchmark::State& state)
{
    BenchRenderer();
    GetViewTransform().SetIdentity(1);
    const int w = static_cast<int>(state.range(1)), h = static_cast<int>(state.range(2));
    const GLuint texture = Texture(w, h);
    glEnable(GL_TEXTURE_2D);
    auto prepare = [&](CFormEffect& e) {
        e.SetRect(RECT{0, 0, w, h});
        e.SetTexCoords({0.0f, 1.0f}, {0.0f, 1.0f});
        e.SetTexture(texture);
    };
    auto frame = [](CFormEffect& e) {
        e.SetDirty(1);
        e.Draw(255);
        glFinish();
    };
    CPathFormEffect effect;
    prepare(effect);
    SetPath(effect, w, h, state.range(0) == 1);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) frame(effect);
    const double effectTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    CNoFormEffect none;
    prepare(none);
    const auto baseStart = std::chrono::steady_clock::now();
    for (int64_t k = 0; k < state.iterations(); ++k) frame(none);
    const double baseTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - baseStart).count();
    state.counters["x_no_form_fx"] = baseTime > 0.0 ? effectTime / baseTime : 0.0;
    GetViewTransform().SetIdentity(0);
}
BENCHMARK(BM_PathFormFrame)
    ->Args({0, 256, 256})->Args({0, 1024, 768})->Args({1, 256, 256})->Args({1, 1024, 768})
    ->ArgNames({"circle", "w", "h"})->Unit(benchmark::kMicrosecond);

// args: shape (0 slanted straight, 300 long; 1 half circle of radius 100; 2 S-curve), half width.
void BM_StripBuild(benchmark::State& state)
{
    std::vector<CFPoint> path;
    switch (state.range(0)) {
    case 0: path = {{0, 0}, {70.7f, 70.7f}, {141.4f, 141.4f}, {212.1f, 212.1f}}; break;
    case 1: {
        const float k = 0.5522847f * 100.0f;
        path = {{300, 200}, {300, 200 + k}, {200 + k, 300}, {200, 300}, {200 - k, 300}, {100, 200 + k}, {100, 200}};
        break;
    }
    default: path = {{0, 50}, {30, 0}, {70, 0}, {100, 50}, {130, 100}, {170, 100}, {200, 50}}; break;
    }
    int pieces = 0;
    for (auto _ : state) {
        std::vector<CFPoint> points = path;
        CPathStripMesh strip;
        strip.SetPath(points.data(), static_cast<int>(points.size()), static_cast<float>(state.range(1)));
        strip.Build(0.0f, 1.0f, 0.0f, 1.0f);
        pieces = strip.GetPieceCount();
        benchmark::DoNotOptimize(strip.GetVertices());
    }
    state.counters["pieces"] = pieces;
}
BENCHMARK(BM_StripBuild)
    ->ArgsProduct({{0, 1, 2}, {20, 200}})->ArgNames({"shape", "half"})->Unit(benchmark::kMillisecond);

} // namespace
