// Evaluating a position track at every frame of playback: ten keys over 300 frames. With handles
// pulled off their keys each evaluation samples the segment into an arc-length table so that
// the object moves at constant speed; the baseline is the same track with handles on the keys,
// a straight blend. The figure is the cost of one playback pass over all frames.
#include "model/MotionKeyTrack.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void FillTrack(CMotionKeyTrack& track, bool curved)
{
    for (int i = 0; i < 10; ++i) {
        auto key = std::make_unique<CVectorKey>();
        const CFPoint p(static_cast<float>(i * 40), static_cast<float>((i % 2) * 120));
        key->value.point = key->inHandle.point = key->outHandle.point = p;
        if (curved) {
            key->inHandle.point = CFPoint(p.x - 15.0f, p.y + 30.0f);
            key->outHandle.point = CFPoint(p.x + 15.0f, p.y - 30.0f);
        }
        key->SetFrame(i * 30);
        track.AddKey(std::move(key));
    }
}

void Playback(benchmark::State& state, bool curved)
{
    CFPoint position;
    CMotionKeyTrack track(&position);
    FillTrack(track, curved);
    for (auto _ : state) {
        for (int f = 0; f < 300; ++f) {
            track.Evaluate(f, 0);
            benchmark::DoNotOptimize(position);
        }
    }
    state.SetItemsProcessed(state.iterations() * 300);
}

void BM_PositionTrackConstantSpeed(benchmark::State& state) { Playback(state, true); }
void BM_PositionTrackStraightBaseline(benchmark::State& state) { Playback(state, false); }

}  // namespace

BENCHMARK(BM_PositionTrackConstantSpeed);
BENCHMARK(BM_PositionTrackStraightBaseline);
