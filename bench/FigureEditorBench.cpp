// The figure-text point editor on a figure of 20,000 points: every cursor move hit-tests and
// every drag step redraws. Each against a plain scan of the same points already mapped to window
// coordinates (the least any hit test must do), in the same run. Prints the ratios.

#include "geometry/ObjectTransform.h"
#include "geometry/OutlineList.h"
#include "geometry/ViewTransform.h"
#include "platform/GLPlatform.h"
#include "tools/FigurePointEditor.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// Nanoseconds per iteration under the label each benchmark passes to Record. It is defined before
// g_summary, so it is destroyed after it and the summary's destructor can still read it at exit.
std::map<std::string, double> g_nsPerRun;
// Set during static initialization, ahead of the benchmarks; the last argument 0 leaves a value
// already in the environment untouched.
const int g_offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

constexpr int kOutlines = 200, kPointsEach = 100;

// 200 outlines of 100 points, each a small ring, over an 800 x 600 window.
COutlineList Figure()
{
    COutlineList list;
    list.SetSize(kOutlines);
    for (int k = 0; k < kOutlines; ++k) {
        // The grid has 20 columns and 10 rows: outline 199 is centred at (40 + 19 * 38, 40 + 9 *
        // 55) = (762, 535), so with radii of 15 and 20 no point passes x 777 or y 555, well clear
        // of kMiss.
        const float cx = 40.0f + static_cast<float>(k % 20) * 38.0f, cy = 40.0f + static_cast<float>(k / 20) * 55.0f;
        for (int i = 0; i < kPointsEach; ++i) {
            const float a = static_cast<float>(i) * 6.2831853f / kPointsEach;
            CFigurePoint p;
            p.curve = i % 2;
            p.point = CFPoint(cx + 15.0f * std::cos(a), cy + 20.0f * std::sin(a));
            list[k].Add(p);
        }
    }
    return list;
}

// The benchmark library may call a function several times with growing iteration counts; each call
// overwrites the entry, so the last one stays. Call it after the state loop, when iterations() is
// final.
void Record(benchmark::State& s, const char* name, std::chrono::steady_clock::time_point start)
{
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
    if (s.iterations() > 0) g_nsPerRun[name] = ns / static_cast<double>(s.iterations());
}

// A miss costs the whole scan: the mouse point lies where no point is.
const POINT kMiss{799, 599};

void BM_LinearScan(benchmark::State& s)
{
    const COutlineList list = Figure();
    std::vector<POINT> mapped;
    for (const COutlineArray& o : list)
        for (const CFigurePoint& p : o) mapped.push_back(POINT{static_cast<int>(p.point.x), static_cast<int>(p.point.y)});
    // Mapping to integer points is done before the clock starts, so the baseline pays for the
    // comparisons alone.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : s) {
        int hit = -1;
        for (std::size_t i = 0; i < mapped.size() && hit < 0; ++i)
            if (kMiss.x >= mapped[i].x - 6 && kMiss.x < mapped[i].x + 6 && kMiss.y >= mapped[i].y - 6 &&
                kMiss.y < mapped[i].y + 6)
                hit = static_cast<int>(i);
        // Nothing else reads the result, so without this the scan could be optimized away.
        benchmark::DoNotOptimize(hit);
    }
    Record(s, "scan", start);
}

void BM_HitTest(benchmark::State& s)
{
    CFigurePointEditor editor;
    editor.SetOutlines(Figure());
    CObjectTransform transform;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : s) {
        int code = 0;
        benchmark::DoNotOptimize(editor.HitTest(kMiss, transform, code));
    }
    Record(s, "hit test", start);
}

void BM_Draw(benchmark::State& s)
{
    const int format = GLChoosePixelFormat(0);
    HGLSURFACE surface = GLCreateSurface(format, 800, 600);
    HGLRC context = GLCreateContext(format, nullptr);
    if (!surface || !context || !GLMakeCurrent(surface, context)) {
        s.SkipWithError("no GL context");
        return;
    }
    glViewport(0, 0, 800, 600);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Top and bottom are swapped so that y grows downwards and one unit is one pixel, as in the
    // figure's coordinates.
    glOrtho(0, 800, 600, 0, -1, 1);
    CFigurePointEditor editor;
    editor.SetOutlines(Figure());
    // Codes advance by kFigurePointCodeStep, which gives 20 selections before timing starts.
    for (int code = 0; code < 20 * kFigurePointCodeStep; code += kFigurePointCodeStep) editor.SelectPoint(code);
    CObjectTransform transform;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : s) {
        editor.Draw(transform);
        // Waits for the queued GL work, so the time covers the drawing and not just issuing the
        // calls.
        glFinish();
    }
    Record(s, "draw", start);
    GLMakeCurrent(nullptr, nullptr);
    GLDeleteContext(context);
    GLDestroySurface(surface);
}

BENCHMARK(BM_LinearScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HitTest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Draw)->Unit(benchmark::kMicrosecond);

struct Summary {
    ~Summary()
    {
        // Both ratios divide by the scan, so a run that filtered it out prints nothing.
        auto scan = g_nsPerRun.find("scan");
        if (scan == g_nsPerRun.end() || scan->second <= 0) return;
        for (const char* name : {"hit test", "draw"})
            if (auto it = g_nsPerRun.find(name); it != g_nsPerRun.end())
                std::printf("\n20,000 points: %s %.1f us, %.1f x the scan of mapped points (%.1f us)", name,
                            it->second / 1000, it->second / scan->second, scan->second / 1000);
        std::printf("\n");
    }
} g_summary;

}  // namespace


