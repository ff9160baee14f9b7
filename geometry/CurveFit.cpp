/*
 * Fits a chain of cubic Bezier segments to a stroke by least squares. FitBezierToPoints converts
 * to doubles and calls FitCubicSegments, which filters the input and hands it to FitCubicRange.
 * That routine gives each sample a parameter, solves for the handles, moves the parameters nearer
 * the curve and measures the worst error; a range that still misses is split and both parts are
 * fitted the same way. Segments go left to right into one caller-owned buffer, and a zero tangent
 * means the direction is free.
 */
#include "geometry/CurveFit.h"

#include "geometry/GeometryRoutines.h"

#include <cmath>
#include <vector>

namespace {

const CDPoint kUnconstrained(0.0, 0.0);

// The Bernstein form of degree 1 to 3 over the points V.
CDPoint BernsteinPoint(int degree, const CDPoint* v, double t)
{
    const double s = 1.0 - t;
    switch (degree) {
    case 1:
        return v[0] * s + v[1] * t;
    case 2:
        return v[0] * (s * s) + v[1] * (2.0 * s * t) + v[2] * (t * t);
    default:
        return v[0] * (s * s * s) + v[1] * (3.0 * s * s * t) + v[2] * (3.0 * s * t * t) + v[3] * (t * t * t);
    }
}

struct Bernstein {
    double b0, b1, b2, b3;
    explicit Bernstein(double u)
    {
        const double s = 1.0 - u;
        b0 = s * s * s;
        b1 = 3.0 * u * s * s;
        b2 = 3.0 * u * u * s;
        b3 = u * u * u;
    }
};

// Each parameter is the share of the total path length reached at that sample: steps of 1 and 3
// give 0, 0.25 and 1. The last is set to exactly 1 so that rounding cannot move the end. Needs at
// least two points.
std::vector<double> ChordLengthParameters(const CDPoint* d, int len)
{
    std::vector<double> u(len);
    u[0] = 0.0;
    for (int i = 1; i < len; ++i) u[i] = u[i - 1] + (d[i] - d[i - 1]).Length();
    const double total = u[len - 1];
    if (std::isfinite(total) && total > 0.0) {
        for (int i = 1; i < len; ++i) u[i] /= total;
    } else {
        // Infinite coordinates, or a range whose points all coincide: spread evenly.
        for (int i = 1; i < len; ++i) u[i] = double(i) / double(len - 1);
    }
    u[len - 1] = 1.0;
    return u;
}

// Direction from the start to the first sample whose squared distance exceeds error, so jitter
// near the start does not set it. With error 4 and samples at distances 1, 2 and 3, the third is
// used. If none is far enough the last sample decides, and if that one coincides with the start,
// the second point does.
CDPoint LeftTangent(const CDPoint* d, int len, double error)
{
    for (int i = 1;; ++i) {
        const CDPoint t = d[i] - d[0];
        if (t.SquaredLength() > error) return t.Normalized();
        if (i >= len - 1) {
            if (t.SquaredLength() == 0.0) return (d[1] - d[0]).Normalized();
            return t.Normalized();
        }
    }
}

// Mirror of LeftTangent. The result points back into the curve, so both end tangents face inwards
// and both handle lengths are positive.
CDPoint RightTangent(const CDPoint* d, int len, double error)
{
    for (int i = len - 2;; --i) {
        const CDPoint t = d[i] - d[len - 1];
        if (t.SquaredLength() > error) return t.Normalized();
        if (i <= 0) {
            if (t.SquaredLength() == 0.0) return (d[len - 2] - d[len - 1]).Normalized();
            return t.Normalized();
        }
    }
}

CDPoint CenterTangent(const CDPoint* d, int c)
{
    // Needs a neighbour on each side of c. When the stroke returns to the same spot the neighbours
    // give no direction, so the perpendicular of the step into c is used. Otherwise the result
    // points backwards along the stroke, as an end tangent must.
    if (d[c - 1].Equals(d[c + 1])) {
        const CDPoint v = d[c] - d[c - 1];
        return CDPoint(-v.y, v.x).Normalized();
    }
    return (d[c - 1] - d[c + 1]).Normalized();
}

// Holds both ends and both tangent directions fixed and solves a two-by-two linear system for the
// two handle lengths that minimise the summed squared distance at the parameters u.
void EstimateHandleLengths(CDPoint* bezier, const CDPoint* d, const double* u, int len,
                           const CDPoint& t1, const CDPoint& t2)
{
    const CDPoint start = d[0];
    const CDPoint end = d[len - 1];
    double c00 = 0.0, c01 = 0.0, c11 = 0.0, x0 = 0.0, x1 = 0.0;
    for (int i = 0; i < len; ++i) {
        const Bernstein b(u[i]);
        const CDPoint a1 = t1 * b.b1;
        const CDPoint a2 = t2 * b.b2;
        c00 += a1.Dot(a1);
        c01 += a1.Dot(a2);
        c11 += a2.Dot(a2);
        // What remains of the sample once the part fixed by the end points is taken away; the
        // handles' offsets have to explain this.
        const CDPoint s = d[i] - start * (b.b0 + b.b1) - end * (b.b2 + b.b3);
        x0 += a1.Dot(s);
        x1 += a2.Dot(s);
    }
    const double det = c00 * c11 - c01 * c01;
    double alphaL = 0.0, alphaR = 0.0;
    bool fallback = false;
    if (det != 0.0) {
        alphaL = (x0 * c11 - x1 * c01) / det;
        alphaR = (c00 * x1 - c01 * x0) / det;
    } else if (c00 + c01 != 0.0) {
        // A singular system cannot separate the two lengths, so they are taken as equal and one
        // equation is enough.
        alphaL = alphaR = x0 / (c00 + c01);
    } else if (c01 + c11 != 0.0) {
        alphaL = alphaR = x1 / (c01 + c11);
    } else {
        fallback = true;
    }
    // "!(a >= 1e-6)" also catches a NaN.
    if (fallback || !(alphaL >= 1e-6) || !(alphaR >= 1e-6)) alphaL = alphaR = (end - start).Length() / 3.0;
    bezier[0] = start;
    bezier[1] = start + t1 * alphaL;
    bezier[2] = end + t2 * alphaR;
    bezier[3] = end;
}

// Least-squares position of handle i (1 or 2) with the other handle held.
void EstimateHandle(CDPoint* bezier, int i, const CDPoint* d, const double* u, int len)
{
    const int o = 3 - i;
    CDPoint num;
    double den = 0.0;
    for (int k = 0; k < len; ++k) {
        const Bernstein b(u[k]);
        const double bi = i == 1 ? b.b1 : b.b2;
        const double bo = o == 1 ? b.b1 : b.b2;
        num += (bezier[0] * b.b0 + bezier[o] * bo + bezier[3] * b.b3 - d[k]) * bi;
        // den gathers the negated sum of squares because num holds curve minus sample; the two
        // signs cancel in the division.
        den -= bi * bi;
    }
    if (den != 0.0)
        bezier[i] = num / den;
    else
        bezier[i] = (bezier[0] * double(o) + bezier[3] * double(i)) / 3.0;
}

void GenerateSegment(CDPoint* bezier, const CDPoint* d, const double* u, int len, CDPoint t1, CDPoint t2,
                     double error)
{
    const bool estimated1 = t1.IsZeroVector();
    if (estimated1) t1 = LeftTangent(d, len, error);
    if (t2.IsZeroVector()) t2 = RightTangent(d, len, error);
    EstimateHandleLengths(bezier, d, u, len, t1, t2);
    if (estimated1) {
        // A guessed start tangent is refined by the best free first handle.
        EstimateHandle(bezier, 1, d, u, len);
        // A handle lying on the start has no direction, so the first estimate stays. Otherwise
        // both lengths are solved again, because turning the start tangent also changes the best
        // second handle.
        if (!bezier[1].Equals(bezier[0])) {
            t1 = (bezier[1] - bezier[0]).Normalized();
            EstimateHandleLengths(bezier, d, u, len, t1, t2);
        }
    }
}

// One Newton step towards the parameter where the curve is nearest to p, that is, where the offset
// from p is perpendicular to the curve's derivative. q1 and q2 are the control points of the first
// and second derivatives.
double NewtonStep(const CDPoint* q, const CDPoint& p, double u)
{
    CDPoint q1[3], q2[2];
    for (int i = 0; i < 3; ++i) q1[i] = (q[i + 1] - q[i]) * 3.0;
    for (int i = 0; i < 2; ++i) q2[i] = (q1[i + 1] - q1[i]) * 2.0;
    const CDPoint qu = BernsteinPoint(3, q, u);
    const CDPoint q1u = BernsteinPoint(2, q1, u);
    const CDPoint q2u = BernsteinPoint(1, q2, u);
    const CDPoint diff = qu - p;
    const double num = diff.Dot(q1u);
    const double den = q1u.Dot(q1u) + diff.Dot(q2u);
    double v;
    // With a denominator that is not positive, Newton could head for a farthest point, so u is
    // only nudged against the slope of the distance: 0.5 becomes 0.48 when the distance grows with
    // u, and 0.521 when it shrinks.
    if (den > 0.0)
        v = u - num / den;
    else if (num > 0.0)
        v = 0.98 * u - 0.01;
    else if (num < 0.0)
        v = 0.98 * u + 0.031;
    else
        v = u;
    if (!std::isfinite(v))
        v = u;
    else
        v = std::min(1.0, std::max(0.0, v));
    // Never accept a step that moves the parameter to a worse point.
    const double e = diff.SquaredLength();
    double proportion = 0.125;
    while ((BernsteinPoint(3, q, v) - p).SquaredLength() > e) {
        if (proportion > 1.0) {
            v = u;
            break;
        }
        // Each retry blends v further back towards u, by an eighth, then a quarter and so on. From
        // u 0.4 and v 0.8 the first retries are 0.75 and 0.6625.
        v = (1.0 - proportion) * v + proportion * u;
        proportion += 0.125;
    }
    return v;
}

void Reparameterize(const CDPoint* d, int len, double* u, const CDPoint* bezier)
{
    // The first and last parameters stay at 0 and 1, since the segment must begin and end exactly
    // on its end samples.
    for (int i = 1; i < len - 1; ++i) u[i] = NewtonStep(bezier, d[i], u[i]);
}

// Compares the curve halfway between two samples' parameters with the middle of their chord. With
// tolerance 1, samples 4 apart and a bulge of 10, the ratio is 10 / 5 = 2. Adding the tolerance
// keeps the divisor above zero when both samples coincide.
double HookRatio(const CDPoint& a, const CDPoint& b, double u, const CDPoint* bezier, double tolerance)
{
    const CDPoint p = BernsteinPoint(3, bezier, u);
    const double dist = ((a + b) * 0.5 - p).Length();
    if (dist < tolerance) return 0.0;
    return dist / ((b - a).Length() + tolerance);
}

// The worst distance as a share of the tolerance, or, when a hook (the curve bulging away between
// two samples) is worse, minus the hook's ratio with split just before it.
double MaxErrorRatio(const CDPoint* d, const double* u, int len, const CDPoint* bezier, double tolerance,
                     int& split)
{
    double maxDist2 = 0.0, maxHook = 0.0;
    int hookEnd = 0;
    CDPoint prev = bezier[0];
    for (int i = 1; i < len; ++i) {
        const CDPoint curr = BernsteinPoint(3, bezier, u[i]);
        const double dist2 = (curr - d[i]).SquaredLength();
        if (dist2 > maxDist2) {
            maxDist2 = dist2;
            split = i;
        }
        const double h = HookRatio(prev, curr, (u[i - 1] + u[i]) / 2.0, bezier, tolerance);
        if (h > maxHook) {
            maxHook = h;
            hookEnd = i;
        }
        prev = curr;
    }
    const double distRatio = std::sqrt(maxDist2) / tolerance;
    // Both values are ratios to be held at 1 or below, so they compare directly. If no sample is
    // off the curve at all, split keeps the caller's value.
    if (maxHook <= distRatio) return distRatio;
    split = hookEnd - 1;
    return -maxHook;
}

} // namespace

int FitCubicRange(CDPoint* bezier, int* splitPoints, const CDPoint* d, int len, const CDPoint& t1,
                  const CDPoint& t2, double error, unsigned maxSegments)
{
    // Written as a negated comparison so that a NaN error is rejected too.
    if (!bezier || !d || len <= 0 || maxSegments < 1 || !(error >= 0.0)) return -1;
    if (len < 2) return 0;

    if (len == 2) {
        const double dist = (d[1] - d[0]).Length() / 3.0;
        bezier[0] = d[0];
        bezier[3] = d[1];
        // Infinite coordinates can make the distance NaN; the handles then sit on the end points
        // instead of spreading the NaN.
        if (std::isnan(dist)) {
            bezier[1] = d[0];
            bezier[2] = d[1];
        } else {
            bezier[1] = t1.IsZeroVector() ? (d[0] * 2.0 + d[1]) / 3.0 : d[0] + t1 * dist;
            bezier[2] = t2.IsZeroVector() ? (d[0] + d[1] * 2.0) / 3.0 : d[1] + t2 * dist;
        }
        return 1;
    }

    int split = len / 2;
    double ratio;
    {
        std::vector<double> u = ChordLengthParameters(d, len);
        GenerateSegment(bezier, d, u.data(), len, t1, t2, error);
        Reparameterize(d, len, u.data(), bezier);
        // error is squared, so its root is the distance allowed. The small addend keeps the
        // divisor above zero when error is 0.
        const double tolerance = std::sqrt(error + 1e-9);
        ratio = MaxErrorRatio(d, u.data(), len, bezier, tolerance, split);
        if (std::fabs(ratio) <= 1.0) return 1;
        // Only a near miss is worth more rounds, up to three times the tolerance; hooks and larger
        // misses go straight to splitting.
        if (ratio >= 0.0 && ratio <= 3.0) {
            for (int round = 0; round < 4; ++round) {
                GenerateSegment(bezier, d, u.data(), len, t1, t2, error);
                Reparameterize(d, len, u.data(), bezier);
                ratio = MaxErrorRatio(d, u.data(), len, bezier, tolerance, split);
                if (std::fabs(ratio) <= 1.0) return 1;
            }
        }
    } // the parameters are freed before the recursion

    const bool corner = ratio < 0.0;
    if (corner) {
        if (split == 0) {
            // A hook in the first interval may come from the tangent imposed at the start, so the
            // range is retried with that end free. The retry passes a zero tangent and so cannot
            // take this path again.
            if (!t1.IsZeroVector())
                return FitCubicRange(bezier, splitPoints, d, len, kUnconstrained, t2, error, maxSegments);
            split = 1;
        }
        if (split == len - 1) {
            if (!t2.IsZeroVector())
                return FitCubicRange(bezier, splitPoints, d, len, t1, kUnconstrained, error, maxSegments);
            split = len - 2;
        }
    }
    if (maxSegments <= 1) return -1;
    // Both parts need at least two points, and CenterTangent reads the samples on either side of
    // split.
    if (split <= 0 || split >= len - 1) return -1;

    CDPoint leftEnd = kUnconstrained, rightStart = kUnconstrained;
    // An ordinary split shares one tangent line, negated for the right part, so the join stays
    // smooth. After a hook both tangents stay zero and each part finds its own, which allows a
    // corner.
    if (!corner) {
        leftEnd = CenterTangent(d, split);
        rightStart = -leftEnd;
    }
    // The parts share the split sample: 10 points split at 4 give samples 0 to 4 and 4 to 9. One
    // segment is held back here because the right part needs at least one.
    const int leftCount = FitCubicRange(bezier, splitPoints, d, split + 1, t1, leftEnd, error, maxSegments - 1);
    if (leftCount < 0) return -1;
    if (splitPoints) splitPoints[leftCount - 1] = split;
    const int rightCount = FitCubicRange(bezier + 4 * leftCount, splitPoints ? splitPoints + leftCount : nullptr,
                                         d + split, len - split, rightStart, t2, error,
                                         maxSegments - unsigned(leftCount));
    if (rightCount < 0) return -1;
    return leftCount + rightCount;
}

int FitCubicSegments(CDPoint* bezier, const CDPoint* data, int count, double error, unsigned maxSegments)
{
    if (!bezier || !data || count <= 0 || maxSegments >= 0x2000000u) return -1;
    // Drop points with a NaN coordinate and repeats of the point before: a pen that rests on one
    // spot sends the same position many times.
    std::vector<CDPoint> valid;
    valid.reserve(count);
    for (int i = 0; i < count; ++i) {
        const CDPoint& p = data[i];
        if (std::isnan(p.x) || std::isnan(p.y)) continue;
        if (!valid.empty() && valid.back().Equals(p)) continue;
        valid.push_back(p);
    }
    if (valid.size() < 2) return 0;
    return FitCubicRange(bezier, nullptr, valid.data(), int(valid.size()), kUnconstrained, kUnconstrained, error,
                         maxSegments);
}

void FitBezierToPoints(const CFPointArray& points, CBezierNodeArray& nodes, float error)
{
    const int count = points.GetSize();
    if (count <= 0) return;
    std::vector<CDPoint> data(count);
    for (int i = 0; i < count; ++i) data[i] = CDPoint(points[i].x, points[i].y);
    // Each segment spans at least two samples and neighbours share one, so count points need at
    // most count - 1 segments and the buffer suffices.
    std::vector<CDPoint> bezier(std::size_t(count) * 4);
    const int n = FitCubicSegments(bezier.data(), data.data(), count, double(error), unsigned(count));
    if (n <= 0) return;

    auto toF = [](const CDPoint& p) { return CFPoint(float(p.x), float(p.y)); };
    nodes.SetSize(n + 1);
    nodes[0].point = toF(bezier[0]);
    // The path's first and last nodes have no segment on their outer side, so that handle rests on
    // the node itself.
    nodes[0].control1 = nodes[0].point;
    for (int k = 0; k < n; ++k) {
        const CDPoint* seg = &bezier[std::size_t(k) * 4];
        // A segment's handles belong to two nodes: its first is the outgoing handle of node k, its
        // second the incoming handle of node k + 1. Its start is skipped, being the previous
        // segment's end.
        nodes[k].control2 = toF(seg[1]);
        nodes[k + 1].control1 = toF(seg[2]);
        nodes[k + 1].point = toF(seg[3]);
    }
    nodes[n].control2 = nodes[n].point;
    for (CPathNode& node : nodes) {
        CFPoint nearest;
        const float dist = ClosestPointOnSegment(node.point, node.control1, node.control2, nearest);
        node.smooth = dist <= 0.001f ? 1 : 0;
    }
}
