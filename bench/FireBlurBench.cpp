// Fire and the copy blurs against baselines in the same run: one Fire step (emission and
// stepping) of 1024 live flames against a plain loop over as many records; drawing them into a
// 640 x 480 frame against the same quads in one glDrawArrays; finding the flames' edge and
// contour sources in a 512 x 512 picture against a memcpy of its bytes; and a 640 x 480 frame of
// a 300 x 400 object under Rotate Blur at 90 (98 copies) and Zoom Blur at 256 against the same
// frame under "No Form FX".

#include "BenchRenderer.h"
#include "formfx/NoFormEffect.h"
#include "fx3d/BlurEffects.h"
#include "fx3d/FireSystem.h"
#include "geometry/GLTexture.h"
#include "geometry/ObjectTransform.h"
#include "geometry/RenderFlags.h"
#include "geometry/ViewTransform.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Takes a start point from the same steady clock, so changes of the system time do not affect the
// result.
double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Sets up the shared renderer's frame along with the texturing and blending that the drawing
// relies on; call it before creating textures or drawing.
void BeginPass(int w, int h)
{
    CGLRenderer& renderer = BenchRenderer();
    renderer.SetCanvasRect(RECT{0, 0, w, h});
    renderer.BeginFrame(w, h, -1, -1, 1);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
}

// A w x h picture: an opaque disc with a ramp inside, transparent around it.
std::vector<DWORD> Picture(int w, int h)
{
    std::vector<DWORD> px(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    // For 300 x 400 the radius is 120, for 512 x 512 it is 204.8, so the disc keeps a transparent
    // margin on all sides.
    const float r = 0.4f * static_cast<float>(std::min(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Offsets from the middle decide opacity, while the colour comes from the low bytes of
            // x and y: the centre of a 300 x 400 picture, (150, 200), becomes 0xFF96C800.
            const float dx = static_cast<float>(x - w / 2), dy = static_cast<float>(y - h / 2);
            if (dx * dx + dy * dy <= r * r)
                px[static_cast<size_t>(y * w + x)] = 0xFF000000u | static_cast<DWORD>((x & 0xFF) << 16 | (y & 0xFF) << 8);
        }
    return px;
}

// An edge system holding 1024 live flames that outlive the run (so the count stays at 1024).
std::unique_ptr<CEdgeFireSystem> FullSystem()
{
    const std::vector<DWORD> px = Picture(300, 400);
    auto s = std::make_unique<CEdgeFireSystem>();
    // A constant seed and the same picture give every benchmark that calls this the same starting
    // inputs.
    s->Seed(1);
    s->Prepare(px.data(), SIZE{300, 400}, CFPoint(170.0f, 40.0f));
    s->number = 1024;
    s->life = 1e9f;
    // Reaching 1024 is the only exit of the loop below, so number and life must allow that many
    // flames to be live at once.
    const CObjectTransform transform;
    while (s->GetLiveCount() < 1024) s->Update(transform);
    return s;
}

// The baseline's record. Its loop rewrites x, y, life, age, alpha and size; sprite is not touched
// and only adds to the stride.
struct PlainRecord {
    float x, y, vx, vy, life, life0, age, alpha, size;
    int sprite;
};

void BM_FireStep(benchmark::State& state)
{
    BeginPass(640, 480);
    std::unique_ptr<CEdgeFireSystem> s = FullSystem();
    const CObjectTransform transform;
    const auto start = Clock::now();
    for (auto _ : state) s->Update(transform);
    const double fireTime = Seconds(start);
    // Built after the fire timing has ended, so the allocation counts for neither side.
    std::vector<PlainRecord> records(1024, PlainRecord{1, 2, 0.5f, -1, 1e9f, 1e9f, 0, 0, 0, 0});
    const auto baseStart = Clock::now();
    for (int64_t k = 0; k < state.iterations(); ++k) {
        for (PlainRecord& r : records) {
            r.x += r.vx;
            r.y += r.vy;
            // Floats near 1e9 are 64 apart, so taking off 1 rounds back to the same value: age
            // stays 0 and every pass does equal work.
            r.life -= 1.0f;
            r.age = (r.life0 - r.life) / r.life0;
            // Alpha and size peak at age 0.5, where q is 1 (0.15 and 28). At age 0, q is 1.25,
            // which gives 0.12 and 22.4.
            const float q = (r.age - 0.5f) * (r.age - 0.5f) + 1.0f;
            r.alpha = 0.15f / q;
            r.size = 28.0f / q;
        }
        benchmark::DoNotOptimize(records.data());
    }
    const double baseTime = Seconds(baseStart);
    state.counters["flames"] = s->GetLiveCount();
    // Both loops ran state.iterations() times, so the ratio of total times is also the ratio per
    // step.
    state.counters["x_plain_loop"] = baseTime > 0.0 ? fireTime / baseTime : 0.0;
}
BENCHMARK(BM_FireStep)->Unit(benchmark::kMicrosecond);

void BM_FireDraw(benchmark::State& state)
{
    BeginPass(640, 480);
    SetOffscreenRenderFlag(1);
    std::unique_ptr<CEdgeFireSystem> s = FullSystem();
    // Done ahead of the clock so that its cost stays out of the draw time.
    s->RefreshTextures();
    const auto start = Clock::now();
    for (auto _ : state) {
        s->Draw(CFireSystem::kAdditive, 255);
        glFinish();
    }
    const double fireTime = Seconds(start);
    // The same quads with one texture in one call.
    std::vector<float> vertices, tex, colours;
    for (const CFireParticle& f : s->GetParticles()) {
        // The size serves as half the side: a flame at (100, 50) with size 10 spans (90, 40) to
        // (110, 60).
        const float x = f.position.x, y = f.position.y, r = f.size;
        vertices.insert(vertices.end(), {x - r, y - r, x + r, y - r, x + r, y + r, x - r, y + r});
        tex.insert(tex.end(), {0, 1, 1, 1, 1, 0, 0, 0});
        for (int c = 0; c < 4; ++c) colours.insert(colours.end(), {1.0f, 1.0f, 1.0f, f.alpha});
    }
    // Additive blending for the baseline: each quad's colour times its alpha is added to the
    // frame.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // These calls store pointers into the vectors, which must therefore stay alive and unresized
    // until the last draw.
    glVertexPointer(2, GL_FLOAT, 0, vertices.data());
    glTexCoordPointer(2, GL_FLOAT, 0, tex.data());
    glColorPointer(4, GL_FLOAT, 0, colours.data());
    const auto baseStart = Clock::now();
    for (int64_t k = 0; k < state.iterations(); ++k) {
        // Two floats make a vertex, so 1024 flames give 8192 floats, 4096 vertices and 1024 quads.
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(vertices.size() / 2));
        glFinish();
    }
    const double baseTime = Seconds(baseStart);
    // Client state outlives this function while the vectors do not, so the arrays are switched off
    // before they go.
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    SetOffscreenRenderFlag(0);
    state.counters["x_one_draw_arrays"] = baseTime > 0.0 ? fireTime / baseTime : 0.0;
}
BENCHMARK(BM_FireDraw)->Unit(benchmark::kMicrosecond);

// arg: 0 edge source, 1 contour source.
void BM_FireSources(benchmark::State& state)
{
    // Works on pixels in memory only, so unlike the other benchmarks here it needs no BeginPass.
    const std::vector<DWORD> px = Picture(512, 512);
    const bool contour = state.range(0) != 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        if (contour)
            benchmark::DoNotOptimize(CContourFireSystem::FindSamples(px.data(), SIZE{512, 512}, 8));
        else
            benchmark::DoNotOptimize(
                CEdgeFireSystem::SplitClusters(CEdgeFireSystem::FindEdgePoints(px.data(), SIZE{512, 512}), 80));
    }
    const double sourceTime = Seconds(start);
    // The copy target is allocated once, outside the timing; each pass then moves 512 * 512 * 4 =
    // 1,048,576 bytes.
    std::vector<DWORD> copy(px.size());
    const auto baseStart = Clock::now();
    for (int64_t k = 0; k < state.iterations(); ++k) {
        std::memcpy(copy.data(), px.data(), px.size() * sizeof(DWORD));
        benchmark::DoNotOptimize(copy.data());
    }
    const double baseTime = Seconds(baseStart);
    state.counters["x_memcpy"] = baseTime > 0.0 ? sourceTime / baseTime : 0.0;
}
BENCHMARK(BM_FireSources)->Arg(0)->Arg(1)->ArgName("contour")->Unit(benchmark::kMillisecond);

GLuint ObjectTexture()
{
    // The lambda runs on the first call only, so GL must be ready by then; later calls share the
    // one texture.
    static GLuint name = [] {
        const std::vector<DWORD> px = Picture(300, 400);
        return static_cast<GLuint>(CreateGLTexture(px.data(), SIZE{300, 400}, false));
    }();
    return name;
}

// Takes ownership, gives the effect its place and texture and hands it back, so blur and baseline
// differ in the effect alone. The 300 x 400 rectangle matches the texture's size and is centred in
// the frame: (640 - 300) / 2 = 170 and (480 - 400) / 2 = 40.
std::unique_ptr<CFormEffect> Object(std::unique_ptr<CFormEffect> effect)
{
    effect->SetRect(RECT{170, 40, 470, 440});
    effect->SetTexCoords({0.0f, 1.0f}, {0.0f, 1.0f});
    effect->SetTexture(ObjectTexture());
    return effect;
}

// Repeats the body of the timed loop in BM_BlurFrame, clear and glFinish included. Change both
// together, or the ratio no longer compares like with like.
double TimeFrames(CFormEffect& effect, int64_t count)
{
    const auto start = Clock::now();
    for (int64_t k = 0; k < count; ++k) {
        glClear(GL_COLOR_BUFFER_BIT);
        effect.SetDirty(1);
        effect.Draw(255);
        glFinish();
    }
    return Seconds(start);
}

// arg: 5000 Rotate Blur at 90, 5001 Zoom Blur at 256.
void BM_BlurFrame(benchmark::State& state)
{
    BeginPass(640, 480);
    SetOffscreenRenderFlag(1);
    // The view transform is shared state, so the identity setting and the offscreen flag are both
    // put back at the end for whatever runs next.
    GetViewTransform().SetIdentity(1);
    std::unique_ptr<CFormEffect> blur = state.range(0) == 5000 ? Object(std::make_unique<CRotateBlur>())
                                                               : Object(std::make_unique<CZoomBlur>());
    // Degree() gives access to the stored value, set here before timing. The cast to a reference
    // throws std::bad_cast if the effect is not a CCopyBlurEffect.
    dynamic_cast<CCopyBlurEffect&>(*blur).Degree() = state.range(0) == 5000 ? 90.0f : 256.0f;
    const auto start = Clock::now();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        blur->SetDirty(1);
        blur->Draw(255);
        glFinish();
    }
    const double blurTime = Seconds(start);
    std::unique_ptr<CFormEffect> none = Object(std::make_unique<CNoFormEffect>());
    // Runs exactly as many frames as the blur did, so the totals can be divided directly: 50 ms
    // against 2 ms reports 25.
    const double baseTime = TimeFrames(*none, state.iterations());
    state.counters["x_no_form_fx"] = baseTime > 0.0 ? blurTime / baseTime : 0.0;
    GetViewTransform().SetIdentity(0);
    SetOffscreenRenderFlag(0);
}
BENCHMARK(BM_BlurFrame)->Arg(5000)->Arg(5001)->ArgName("id")->Unit(benchmark::kMillisecond);

} // namespace
