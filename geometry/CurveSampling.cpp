#include "geometry/CurveSampling.h"

#include "geometry/FRect.h"

#include <cmath>

float SegmentFlatness = 0.1f;

namespace {

// Far deeper than float coordinates can need; it only stops damaged input (huge or non-finite
// coordinates) from recursing without end.
constexpr int kMaxDepth = 64;
// Samples of one segment. Each level doubles the samples and quarters the second differences, so
// a segment reaching this bends over millions of pixels, far more than any canvas shows; past it
// the remaining spans are taken as flat. Without it a damaged file with huge finite coordinates
// would have every flattening (every position on a motion path, every frame) build a tree of up
// to 2^64 nodes; 2^18 still made one such curve cost seconds a frame.
constexpr int kMaxSamples = 1 << 12;
// Samples of one flattened path, all its segments together: enough to trace a path around a
// canvas of 16384 pixels a side sixteen times at one sample a pixel. A damaged file with
// thousands of huge segments would otherwise take gigabytes at the bound of each segment; once the
// path holds this many, its remaining segments are taken as their chords.
constexpr int kMaxPathSamples = 1 << 20;

// What one more segment may add to an array that already holds `held` samples.
int SegmentBudget(int held)
{
    const int left = kMaxPathSamples - held;
    return left <= 0 ? 0 : (left < kMaxSamples ? left : kMaxSamples);
}

struct Span {
    float x, y;
};

// One node of the subdivision: its point is the curve point at the middle of [t0, t1], reached
// from the chord's middle by the second differences a and b alone. The in-order walk (left
// subtree, node, right subtree) gives the samples in increasing t; recursing does the walk
// without building the tree. Each sample goes to emit(point, t).
template <class Emit>
void Subdivide(const Span& s, const Span& e, const Span& a, const Span& b, float t0, float t1, int depth,
               int& budget, Emit& emit)
{
    const Span m{(a.x + b.x) / 8.0f, (a.y + b.y) / 8.0f};
    const Span p{(s.x + e.x) / 2.0f - m.x, (s.y + e.y) / 2.0f - m.y};
    const float t = (t0 + t1) / 2.0f;
    const bool finite = std::isfinite(m.x) && std::isfinite(m.y);
    const bool leaf = !finite || depth >= kMaxDepth || budget <= 0 ||
                      (std::fabs(m.x) <= SegmentFlatness && std::fabs(m.y) <= SegmentFlatness);
    if (!leaf)
        Subdivide(s, p, Span{a.x / 4.0f, a.y / 4.0f}, m, t0, t, depth + 1, budget, emit);
    emit(CFPoint(p.x, p.y), t);
    --budget;
    if (!leaf)
        Subdivide(p, e, m, Span{b.x / 4.0f, b.y / 4.0f}, t, t1, depth + 1, budget, emit);
}

template <class Emit>
void SubdivideWithin(const CFPoint seg[4], int budget, Emit& emit)
{
    const Span a{3.0f * (seg[0].x - 2.0f * seg[1].x + seg[2].x), 3.0f * (seg[0].y - 2.0f * seg[1].y + seg[2].y)};
    const Span b{3.0f * (seg[1].x - 2.0f * seg[2].x + seg[3].x), 3.0f * (seg[1].y - 2.0f * seg[2].y + seg[3].y)};
    Subdivide(Span{seg[0].x, seg[0].y}, Span{seg[3].x, seg[3].y}, a, b, 0.0f, 1.0f, 0, budget, emit);
}

void SubdivideWithin(const CFPoint seg[4], int budget, CPathSampleArray& out)
{
    auto add = [&out](const CFPoint& point, float t) {
        CPathSample sample;
        sample.point = point;
        sample.segment = -1;
        sample.t = t;
        out.Add(sample);
    };
    SubdivideWithin(seg, budget, add);
}

} // namespace

void FindLengthInterval(const CPathPointArray& lengths, float s, int& lo, float& f)
{
    lo = 0;
    int hi = lengths.GetSize() - 1;
    while (lo + 1 < hi) {
        const int mid = (lo + hi) / 2;
        if (s > lengths[mid].length)
            lo = mid;
        else
            hi = mid;
    }
    const float span = lengths[lo + 1].length - lengths[lo].length;
    // Two samples at one place (the shared node of two segments) give a zero interval.
    f = span != 0.0f ? (s - lengths[lo].length) / span : 0.0f;
}

void SubdivideSegment(const CFPoint seg[4], CPathSampleArray& out)
{
    SubdivideWithin(seg, SegmentBudget(out.GetSize()), out);
}

void AppendFlattenedSegment(const CFPoint seg[4], CFPointArray& out)
{
    // The points the path already holds count against its budget.
    auto add = [&out](const CFPoint& point, float) { out.Add(point); };
    SubdivideWithin(seg, SegmentBudget(out.GetSize()), add);
}

float FlattenedLength(const CFPoint seg[4])
{
    // The same walk as AppendFlattenedSegment on an empty array, summed as it goes: a length is
    // asked for at every step of a search along a curve, and building the points each time cost
    // more than the sums.
    float length = 0.0f;
    CFPoint prev = seg[0];
    auto sum = [&](const CFPoint& point, float) {
        const float dx = point.x - prev.x, dy = point.y - prev.y;
        length += std::sqrt(dx * dx + dy * dy);
        prev = point;
    };
    SubdivideWithin(seg, SegmentBudget(0), sum);
    const float dx = seg[3].x - prev.x, dy = seg[3].y - prev.y;
    return length + std::sqrt(dx * dx + dy * dy);
}

void SampleSegment(const CFPoint seg[4], CPathSampleArray& out)
{
    CPathSample first;
    first.point = seg[0];
    first.segment = -1;
    first.t = 0.0f;
    out.Add(first);
    SubdivideSegment(seg, out);
    CPathSample last;
    last.point = seg[3];
    last.segment = -1;
    last.t = 1.0f;
    out.Add(last);
}

void BuildLengthTable(const CPathSampleArray& samples, CPathPointArray& out)
{
    const int n = samples.GetSize();
    out.SetSize(n);
    for (int i = 0; i < n; ++i) {
        out[i].t = samples[i].t;
        if (i == 0) {
            out[i].length = 0.0f;
        } else {
            const float dx = samples[i].point.x - samples[i - 1].point.x;
            const float dy = samples[i].point.y - samples[i - 1].point.y;
            out[i].length = out[i - 1].length + std::sqrt(dx * dx + dy * dy);
        }
    }
}

void SampleCurveToArray(const CFPoint seg[4], CPathPointArray& lengths)
{
    CPathSampleArray samples;
    SampleSegmentAndLengths(seg, samples, lengths);
}

void SampleSegmentAndLengths(const CFPoint seg[4], CPathSampleArray& samples, CPathPointArray& lengths)
{
    SampleSegment(seg, samples);
    BuildLengthTable(samples, lengths);
}

float FindSampleInterval(const CPathPointArray& lengths, float s)
{
    if (lengths.GetSize() < 2) return lengths.IsEmpty() ? 0.0f : lengths[0].t;
    int lo;
    float f;
    FindLengthInterval(lengths, s, lo, f);
    return lengths[lo].t + f * (lengths[lo + 1].t - lengths[lo].t);
}

float CubicCoordinate(float c0, float c1, float c2, float c3, float t)
{
    const float s = 1.0f - t;
    return (s * c0 + 3.0f * t * c1) * s * s + (3.0f * s * c2 + t * c3) * t * t;
}

void CubicPointAt(CFPoint& out, const CFPoint seg[4], float t)
{
    out = CFPoint(CubicCoordinate(seg[0].x, seg[1].x, seg[2].x, seg[3].x, t),
                  CubicCoordinate(seg[0].y, seg[1].y, seg[2].y, seg[3].y, t));
}

float CubicDerivative(float c0, float c1, float c2, float c3, float t)
{
    const float s = 1.0f - t;
    return 3.0f * (s * s * (c1 - c0) + 2.0f * t * s * (c2 - c1) + t * t * (c3 - c2));
}

void BezierTangent(CFPoint& out, const CFPoint seg[4], float t)
{
    if (seg[0].x == seg[1].x && seg[0].y == seg[1].y && seg[2].x == seg[3].x && seg[2].y == seg[3].y) {
        if (seg[0].x == seg[2].x)
            out = CFPoint(0.0f, 1.0f);
        else
            out = CFPoint(seg[3].x - seg[0].x, seg[3].y - seg[0].y);
        return;
    }
    out = CFPoint(CubicDerivative(seg[0].x, seg[1].x, seg[2].x, seg[3].x, t),
                  CubicDerivative(seg[0].y, seg[1].y, seg[2].y, seg[3].y, t));
}

float EvaluateCurveAt(const CFPoint seg[4], float x)
{
    CFPoint p[4] = {seg[0], seg[1], seg[2], seg[3]};
    for (int depth = 0;; ++depth) {
        CFRect r;
        GetPointsBoundRect(r, p, 4);
        if ((r.Width() < 0.001f && r.Height() < 0.001f) || depth >= kMaxDepth) return r.GetCenter().y;
        auto mid = [](const CFPoint& a, const CFPoint& b) { return CFPoint((a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f); };
        const CFPoint m01 = mid(p[0], p[1]), m12 = mid(p[1], p[2]), m23 = mid(p[2], p[3]);
        const CFPoint m012 = mid(m01, m12), m123 = mid(m12, m23);
        const CFPoint m = mid(m012, m123);
        if (x >= m.x) {
            p[0] = m; p[1] = m123; p[2] = m23;
        } else {
            p[1] = m01; p[2] = m012; p[3] = m;
        }
    }
}

float EvaluateValueCurve(const CFPoint seg[4], int x)
{
    if (seg[0].y == seg[1].y && seg[2].y == seg[3].y) {
        // Two keys on one frame (key shifting can make them): the value of the first.
        if (seg[3].x == seg[0].x) return seg[0].y;
        return seg[0].y + (float(x) - seg[0].x) / (seg[3].x - seg[0].x) * (seg[3].y - seg[0].y);
    }
    return EvaluateCurveAt(seg, float(x));
}
