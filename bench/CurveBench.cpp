// Curve lookups on their hot paths: the particle engine evaluates a graph table per particle per
// step, the painter filters a transfer curve per pixel value. Each runs over the same 1,000,000 x
// values as its baseline in the same run:
// - CGraphTable::Evaluate on 8 points against std::upper_bound plus one linear interpolation;
// - CCurveModel::Evaluate against a 256-entry lookup table.
// The ratio of each pair is the figure.

#include "geometry/CurveModel.h"
#include "geometry/GraphTable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr int kValues = 1000000;

const std::vector<float>& Xs()
{
    static const std::vector<float> xs = [] {
        std::vector<float> v(kValues);
        std::uint32_t state = 12345;
        for (float& x : v) {
            state = state * 214013u + 2531011u;
            x = static_cast<float>((state >> 16) & 0x7fff) / 32767.0f * 255.0f;
        }
        return v;
    }();
    return xs;
}

const CFPoint kPoints[8] = {{0, 5}, {30, 80}, {60, 20}, {100, 140}, {140, 90}, {180, 200}, {220, 60}, {255, 250}};

void BM_GraphTableEvaluate(benchmark::State& state)
{
    CGraphTable table;
    table.Points().RemoveAll();
    for (const CFPoint& p : kPoints) table.Points().Add(p);
    const auto& xs = Xs();
    for (auto _ : state) {
        float sum = 0;
        for (float x : xs) sum += table.Evaluate(x);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_GraphTableBaselineUpperBound(benchmark::State& state)
{
    std::array<float, 8> px{}, py{};
    for (int i = 0; i < 8; ++i) px[i] = kPoints[i].x, py[i] = kPoints[i].y;
    const auto& xs = Xs();
    for (auto _ : state) {
        float sum = 0;
        for (float x : xs) {
            const auto it = std::upper_bound(px.begin(), px.end(), x);
            float y;
            if (it == px.begin()) y = py[0];
            else if (it == px.end()) y = py[7];
            else {
                const auto i = static_cast<std::size_t>(it - px.begin()) - 1;
                const float t = (x - px[i]) / (px[i + 1] - px[i]);
                y = py[i] + t * (py[i + 1] - py[i]);
            }
            sum += y;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_CurveModelEvaluate(benchmark::State& state)
{
    CCurveModel curve;
    curve.SetPoints(kPoints, 8);
    const auto& xs = Xs();
    for (auto _ : state) {
        float sum = 0;
        for (float x : xs) sum += curve.Evaluate(x);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}

void BM_CurveModelBaselineLookupTable(benchmark::State& state)
{
    CCurveModel curve;
    curve.SetPoints(kPoints, 8);
    std::array<float, 256> table{};
    for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = curve.Evaluate(static_cast<float>(i));
    const auto& xs = Xs();
    for (auto _ : state) {
        float sum = 0;
        for (float x : xs) sum += table[static_cast<std::size_t>(std::clamp(static_cast<int>(x), 0, 255))];
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}

}  // namespace

BENCHMARK(BM_GraphTableEvaluate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphTableBaselineUpperBound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurveModelEvaluate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurveModelBaselineLookupTable)->Unit(benchmark::kMillisecond);
