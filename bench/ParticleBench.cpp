// The particle engine's hot paths with 10,000 live particles of the "Explosion" preset (five
// emitters, every track in use):
// - one simulation step (births, every track, ageing and removal) in microseconds per 1,000
//   particles, against a plain array-of-structs loop that adds velocity to position and ages the
//   same number of records in the same run;
// - drawing them into a 640 x 480 off-screen frame, against the same quads from one vertex array
//   with one glDrawArrays in the same context.

#include "fx3d/ParticleEffect.h"
#include "fx3d/ParticlePresetRegistry.h"
#include "geometry/GLRenderer.h"
#include "geometry/ViewTransform.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int kLive = 10000;
constexpr int kWidth = 640, kHeight = 480;

void SetCurve(CParticleEmitter& e, int curve, std::initializer_list<CFPoint> points)
{
    CFPointArray& pts = e.Curve(curve).table.Points();
    pts.RemoveAll();
    for (const CFPoint& p : points) pts.Add(p);
}

// "Explosion" with 2,100 particles per emitter living 100 steps, every track changing over life,
// stepped until 10,000 are alive.
std::unique_ptr<CParticleEffect> Explosion()
{
    auto effect = std::make_unique<CParticleEffect>();
    effect->Random().Seed(5);
    effect->SetRect(RECT{270, 190, 370, 290});
    effect->SetPreset(CParticlePresetRegistry::Instance().Create(20));
    effect->System().shape = kShapeEllipse;
    for (auto& e : effect->GetPreset()->emitters) {
        SetCurve(*e, kCurveNumber, {{0, 2100}});
        SetCurve(*e, kCurveLife, {{0, 100}});
        SetCurve(*e, kCurveLifeVariation, {{0, 20}});
        SetCurve(*e, kCurveVelocity, {{0, 20}, {100, 40}});
        SetCurve(*e, kCurveSize, {{0, 4}});
        SetCurve(*e, kCurveSpin, {{0, 30}});
        SetCurve(*e, kCurveMotionRand, {{0, 10}});
        e->zoomTrack.table.Points().Add(CFPoint(100, 2));
        e->alphaTrack.table.Points().Add(CFPoint(100, 0));
        e->spinTrack.table.Points().Add(CFPoint(100, 5));
        e->motionTrack.table.Points().Add(CFPoint(100, 20));
        e->colorTrack.tint = 0;
    }
    // Births only make up the population target, and deaths go on: the count hovers below
    // 10,500 and passes 10,000 within the first life.
    for (int step = 0; step < 400 && effect->CountParticles() < kLive; ++step) effect->StepSimulation();
    return effect;
}

struct PlainParticle {
    float x, y, vx, vy, life;
};

void BM_ParticleStep(benchmark::State& state)
{
    std::unique_ptr<CParticleEffect> effect = Explosion();
    int live = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        effect->StepSimulation();
        live += effect->CountParticles();
    }
    const double stepTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::vector<PlainParticle> plain(kLive);
    for (int i = 0; i < kLive; ++i) plain[static_cast<size_t>(i)] = {0.0f, 0.0f, 0.5f, 0.25f, 100.0f + static_cast<float>(i % 7)};
    const auto baseStart = std::chrono::steady_clock::now();
    for (int64_t k = 0; k < state.iterations(); ++k) {
        for (PlainParticle& p : plain) {
            p.x += p.vx;
            p.y += p.vy;
            p.life -= 1.0f;
        }
        benchmark::DoNotOptimize(plain.data());
        benchmark::ClobberMemory();
    }
    const double baseTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - baseStart).count();
    const double perStep = stepTime / static_cast<double>(state.iterations());
    const double averageLive = static_cast<double>(live) / static_cast<double>(state.iterations());
    state.counters["live"] = averageLive;
    state.counters["us_per_1000"] = perStep * 1e6 / (averageLive / 1000.0);
    state.counters["x_plain_aos"] = baseTime > 0.0 ? stepTime / baseTime : 0.0;
}
BENCHMARK(BM_ParticleStep)->Unit(benchmark::kMicrosecond);

CGLRenderer& Renderer()
{
    static std::unique_ptr<CGLRenderer> renderer = [] {
        auto r = std::make_unique<CGLRenderer>();
        r->SetCanvasClientSize(kWidth, kHeight);
        r->Init(nullptr, 0);
        SetGLRenderer(r.get());
        return r;
    }();
    return *renderer;
}

void BeginFrame()
{
    CGLRenderer& r = Renderer();
    r.SetCanvasRect(RECT{0, 0, kWidth, kHeight});
    r.BeginFrame(kWidth, kHeight, -1, -1, 1);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
}

void BM_ParticleDraw(benchmark::State& state)
{
    BeginFrame();
    GetViewTransform().SetIdentity(1);
    std::unique_ptr<CParticleEffect> effect = Explosion();
    // The frame does not change: every draw after the first draws without stepping.
    effect->DrawParticles(255);
    glFinish();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        effect->DrawParticles(255);
        glFinish();
    }
    const double drawTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // The same quads (corners, texture corners, colours) from one vertex array.
    struct Vertex {
        float u, v;
        float r, g, b, a;
        float x, y;
    };
    std::vector<Vertex> quads;
    for (const CParticle* p = effect->GetHead(); p; p = p->next) {
        const float w = p->size.x, h = p->size.y;
        const float corners[4][4] = {{0, 1, -w, -h}, {1, 1, w, -h}, {1, 0, w, h}, {0, 0, -w, h}};
        for (const auto& c : corners)
            quads.push_back({c[0], c[1], p->red, p->green, p->blue, p->alpha, p->position.x + c[2], p->position.y + c[3]});
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(std::max(0, effect->GetPreset()->emitters[0]->texture.GetName())));
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &quads[0].u);
    glColorPointer(4, GL_FLOAT, sizeof(Vertex), &quads[0].r);
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &quads[0].x);
    const auto baseStart = std::chrono::steady_clock::now();
    for (int64_t k = 0; k < state.iterations(); ++k) {
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(quads.size()));
        glFinish();
    }
    const double baseTime = std::chrono::duration<double>(std::chrono::steady_clock::now() - baseStart).count();
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    state.counters["particles"] = static_cast<double>(quads.size() / 4);
    state.counters["ms"] = drawTime * 1e3 / static_cast<double>(state.iterations());
    state.counters["x_one_draw_arrays"] = baseTime > 0.0 ? drawTime / baseTime : 0.0;
    GetViewTransform().SetIdentity(0);
}
BENCHMARK(BM_ParticleDraw)->Unit(benchmark::kMillisecond);

} // namespace
