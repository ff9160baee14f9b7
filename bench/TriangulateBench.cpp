// TriangulatePolygons against GLU's tessellator on one polygon of n points on a circle, given
// in the orientation the triangulator needs. The blocking tests look only at nearby segments;
// the figure to read is how the time grows with n against the tessellator's.

#include "geometry/Triangulator.h"

#include "bench/BenchSmoke.h"

#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Large enough that every point stands well clear (more than 0.001) of the line through its two
// neighbours even at n = 2000; on a smaller circle the sweep's collinearity tolerance leaves
// points out and the figures would compare unlike work.
constexpr double kRadius = 4000.0;

std::vector<CFPoint> Circle(int n)
{
    // Decreasing angle gives the negative shoelace sum the triangulator needs.
    std::vector<CFPoint> points;
    for (int i = 0; i < n; ++i) {
        const double a = -2.0 * M_PI * i / n;
        points.push_back({static_cast<float>(kRadius * std::cos(a)), static_cast<float>(kRadius * std::sin(a))});
    }
    return points;
}

void BM_TriangulatePolygons(benchmark::State& state)
{
    const auto points = Circle(static_cast<int>(state.range(0)));
    CPolygonNodeList polygons;
    polygons.push_back(std::make_unique<CPolygonNode>(points.data(), static_cast<int>(points.size())));
    size_t triangles = 0;
    for (auto _ : state) {
        CPolygonNodeList out;
        TriangulatePolygons(polygons, out);
        triangles = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}

struct TessCount {
    int vertices = 0;
};

void GLAPIENTRY OnVertex(void* vertex, void* data)
{
    benchmark::DoNotOptimize(vertex);
    ++static_cast<TessCount*>(data)->vertices;
}
void GLAPIENTRY OnBegin(GLenum, void*) {}
void GLAPIENTRY OnEnd(void*) {}
void GLAPIENTRY OnEdgeFlag(GLboolean, void*) {}

void BM_GluTessellator(benchmark::State& state)
{
    const auto points = Circle(static_cast<int>(state.range(0)));
    std::vector<GLdouble> coords;
    for (const CFPoint& p : points) {
        coords.push_back(p.x);
        coords.push_back(p.y);
        coords.push_back(0.0);
    }
    GLUtesselator* tess = gluNewTess();
    // An edge-flag callback makes GLU emit independent triangles, as the triangulator does.
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(OnBegin));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(OnVertex));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(OnEnd));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(OnEdgeFlag));
    gluTessNormal(tess, 0, 0, 1);
    TessCount count;
    for (auto _ : state) {
        count.vertices = 0;
        gluTessBeginPolygon(tess, &count);
        gluTessBeginContour(tess);
        for (size_t i = 0; i < points.size(); ++i)
            gluTessVertex(tess, &coords[3 * i], &coords[3 * i]);
        gluTessEndContour(tess);
        gluTessEndPolygon(tess);
    }
    gluDeleteTess(tess);
    state.counters["triangles"] = count.vertices / 3.0;
}

} // namespace

// The smoke run of the test build stops at 600 points: the largest polygon is its whole time.
BENCHMARK(BM_TriangulatePolygons)->Arg(100)->Arg(300)->Arg(400)->Arg(500)->Arg(BenchSize(2000, 600))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GluTessellator)->Arg(100)->Arg(300)->Arg(400)->Arg(500)->Arg(BenchSize(2000, 600))->Unit(benchmark::kMillisecond);
