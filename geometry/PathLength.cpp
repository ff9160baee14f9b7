/*
 * Answers arc-length questions about cubic paths using the lengths of their flattened polylines. A
 * share of the whole length is first resolved to a segment and a share within it through
 * cumulative lengths. That share then becomes a curve parameter, by bisection when mapping points
 * and by a table of samples when splitting. The parameter finally drives either a de Casteljau
 * split or a sideways offset from the curve.
 */
#include "geometry/PathLength.h"

#include "geometry/BezierCurveN.h"
#include "geometry/CurveSampling.h"
#include "geometry/FPointArray.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Ends searches that the size test cannot end, such as one with tolerance 0, where no box is small
// enough.
constexpr int kMaxDepth = 64;
// Past this many pixels across, floats no longer tell neighbouring pixels apart and no canvas
// shows the segment: the search takes it as found in its middle. Only damaged files hold such
// segments, and searching one costs the full flattening budget at every level for every point
// that text or a form lays along it.
constexpr float kMaxSearchExtent = 16777216.0f;

// De Casteljau at one half: each result is a full control polygon, and both contain the joint
// p0123.
void SplitHalves(const CFPoint* s, CFPoint left[4], CFPoint right[4])
{
    const CFPoint p01 = LerpPoint(s[0], s[1], 0.5f), p12 = LerpPoint(s[1], s[2], 0.5f),
                  p23 = LerpPoint(s[2], s[3], 0.5f);
    const CFPoint p012 = LerpPoint(p01, p12, 0.5f), p123 = LerpPoint(p12, p23, 0.5f);
    const CFPoint p0123 = LerpPoint(p012, p123, 0.5f);
    left[0] = s[0]; left[1] = p01; left[2] = p012; left[3] = p0123;
    right[0] = p0123; right[1] = p123; right[2] = p23; right[3] = s[3];
}

float FindParam(float a, float b, const CFPoint* S, float c, float t0, float t1, int depth)
{
    const float mid = (t0 + t1) / 2.0f;
    CFRect box;
    GetPointsBoundRect(box, S, 4);
    if ((box.Width() < 2.0f * c && box.Height() < 2.0f * c) || depth >= kMaxDepth) return mid;
    // Written as a negated test so that a box with a size that is not a number stops here too.
    if (!(box.Width() <= kMaxSearchExtent && box.Height() <= kMaxSearchExtent)) return mid;
    CFPoint s1[4], s2[4];
    SplitHalves(S, s1, s2);
    const float l1 = SegmentLength(s1);
    const float l2 = SegmentLength(s2);
    float r = a * b;
    if (r < l1) {
        if (l1 == 0.0f) return mid;
        return FindParam(r / l1, l1, s1, c, t0, mid, depth + 1);
    }
    if (l2 == 0.0f) return mid;
    r = (r - l1) / l2;
    // The halves are flattened separately and may add up to less than b, so even a valid share can
    // overshoot; the end of the interval is then the answer.
    if (r > 1.0f) return t1;
    return FindParam(r, l2, s2, c, mid, t1, depth + 1);
}

} // namespace

CFPoint LerpPoint(const CFPoint& a, const CFPoint& b, float t)
{
    return CFPoint(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
}

float SegmentLength(const CFPoint* segment) { return FlattenedLength(segment); }

float PathLength(const CFPoint* points, int n)
{
    // Integer division ignores incomplete trailing segments: 7 or 8 points both give 2.
    const int m = n > 0 ? (n - 1) / 3 : 0;
    float length = 0.0f;
    for (int i = 0; i < m; ++i) length += SegmentLength(points + 3 * i);
    return length;
}

float ParamAtLengthFraction(const CFPoint* segment, float fraction)
{
    return FindParamAtLength(fraction, SegmentLength(segment), segment, 1.0f, 0.0f, 1.0f);
}

float FindParamAtLength(float a, float b, const CFPoint* S, float tolerance, float t0, float t1)
{
    return FindParam(a, b, S, tolerance, t0, t1, 0);
}

void SplitSegmentAtLength(const CFPoint* S, float fraction, CFPoint left[3], CFPoint right[3])
{
    const float target = SegmentLength(S) * fraction;
    CPathPointArray table;
    SampleCurveToArray(S, table);
    float b = 0.0f;
    for (int i = 0; i + 1 < table.GetSize(); ++i) {
        const CPathPoint& p = table[i];
        const CPathPoint& q = table[i + 1];
        // There is no break, so the last pair whose start the target has reached decides, and a
        // target past the end extrapolates from there.
        if (target < p.length) continue;
        // Interpolates between samples: from t 0.25 at length 20 to t 0.5 at length 40, a target
        // of 30 gives 0.375. Nearly equal lengths skip the division.
        b = q.length - p.length <= 0.001f ? p.t : p.t + (q.t - p.t) * (target - p.length) / (q.length - p.length);
    }
    const CFPoint p01 = LerpPoint(S[0], S[1], b), p12 = LerpPoint(S[1], S[2], b), p23 = LerpPoint(S[2], S[3], b);
    const CFPoint p012 = LerpPoint(p01, p12, b), p123 = LerpPoint(p12, p23, b);
    const CFPoint p0123 = LerpPoint(p012, p123, b);
    left[0] = p01; left[1] = p012; left[2] = p0123;
    right[0] = p0123; right[1] = p123; right[2] = p23;
}

void FindSegmentAtFraction(int m, const float* c, float fraction, int& segment, float& share)
{
    // These defaults stand when no segment matches: a fraction of 1.2 yields the last segment with
    // share 1.2. The caller must pass at least one segment.
    segment = fraction <= 0.0f ? 0 : m - 1;
    share = fraction;
    const float total = c[m];
    // A path without length has no place to find: everything lies at the start.
    if (!(total > 0.0f)) {
        segment = 0;
        share = 0.0f;
        return;
    }
    for (int i = 0; i < m; ++i) {
        const float c0 = c[i] / total, c1 = c[i + 1] / total;
        if (fraction < c0) continue;
        // With lengths 0, 30, 100 a fraction of 0.65 gives segment 1, share 0.5. A fraction
        // exactly on a joint belongs to the earlier segment, with share 1.
        if (fraction <= c1) {
            segment = i;
            share = c1 - c0 < 0.001f ? 0.0f : (fraction - c0) / (c1 - c0);
            return;
        }
    }
}

void SplitPathAtLength(const CFPoint* points, int n, float fraction, std::unique_ptr<CFPoint[]>& first,
                       int& firstCount, std::unique_ptr<CFPoint[]>& second, int& secondCount)
{
    const int m = n > 0 ? (n - 1) / 3 : 0;
    if (m <= 0) {
        first.reset();
        firstCount = 0;
        secondCount = std::max(n, 0);
        second = std::make_unique<CFPoint[]>(static_cast<std::size_t>(secondCount));
        std::copy(points, points + secondCount, second.get());
        return;
    }
    std::vector<float> c(static_cast<std::size_t>(m) + 1, 0.0f);
    for (int i = 0; i < m; ++i) c[i + 1] = c[i] + SegmentLength(points + 3 * i);
    int d = 0;
    float share = 0.0f;
    FindSegmentAtFraction(m, c.data(), fraction, d, share);
    CFPoint left[3], right[3];
    SplitSegmentAtLength(points + 3 * d, share, left, right);

    // The split point is stored in both parts. For m = 3 and d = 1 each part has 7 points, that is
    // two segments.
    firstCount = 3 * d + 4;
    first = std::make_unique<CFPoint[]>(static_cast<std::size_t>(firstCount));
    std::copy(points, points + 3 * d + 1, first.get());
    std::copy(left, left + 3, first.get() + 3 * d + 1);

    secondCount = 3 * m - 3 * d + 1;
    second = std::make_unique<CFPoint[]>(static_cast<std::size_t>(secondCount));
    std::copy(right, right + 3, second.get());
    // The copy starts at the end point of the split segment, because its two original controls
    // have been replaced by those in right.
    std::copy(points + 3 * d + 3, points + 3 * m + 1, second.get() + 3);
}

void MapPointOntoPath(CFPoint& out, int m, const float* lengths, const CFPoint* points, const CFPoint& point,
                      const CFRect& rect)
{
    if (m <= 0 || !lengths || !points) return;
    const float e = (point.x - rect.left) / rect.Width();
    int f = 0;
    float share = 0.0f;
    FindSegmentAtFraction(m, lengths, e, f, share);
    const CFPoint* segment = points + 3 * f;
    // Equal steps of the curve parameter do not cover equal lengths, so the share has to be
    // converted before it can address the curve.
    const float t = ParamAtLengthFraction(segment, share);
    const float v = (point.y - rect.top) / rect.Height() - 0.5f;
    MapToSegmentOffset(out, segment, CFPoint(t, v), rect.Height());
}

void MapToSegmentOffset(CFPoint& out, const CFPoint* segment, const CFPoint& tv, float height)
{
    // The same offset rule as the strip that PathForm lays along a path.
    CBezierCurveN curve(4);
    curve.SetPoints(segment);
    const float d = height * tv.y;
    // The sign picks the side and the distance passed on is not negative: with height 40 and tv.y
    // -0.25, OffsetPointRight receives 10.
    out = d >= 0.0f ? curve.OffsetPointLeft(tv.x, d) : curve.OffsetPointRight(tv.x, -d);
}
