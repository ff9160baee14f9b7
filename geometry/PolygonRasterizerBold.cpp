// Bold (grown) and swept contours: the edge tables that the fills use instead of the plain
// ones when a bold distance or a sweep vector is given. The stored contours never change.

#include "geometry/GeometryRoutines.h"
#include "geometry/OutlineBuffer.h"
#include "geometry/PolygonRasterizer.h"
#include "geometry/RasterMath.h"

#include <cmath>
#include <vector>

using namespace outline_buffer;
using raster_math::TruncHalf;

namespace {

// Arc and offset subdivisions stop here, so that non-finite or absurd points cannot recurse
// without end: 4,096 pieces follow a full circle of the largest bold distance (4,096 pixels)
// closer than the 0.2 units asked for.
constexpr int kMaxDepth = 12;
// An arc has at most four points where its tangent runs along one of the two directions tried.
constexpr int kMaxTangentSplits = 8;

Pt Mid(Pt a, Pt b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
Pt Add(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
float Dist(Pt a, Pt b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Gives a curve parameter only as a candidate. It may lie outside 0 to 1, or be infinite or NaN
// when the denominator vanishes, so callers pass it through Inside01 before they split.
double TangentParameter(Pt p0, Pt p1, Pt p2, double a, double b)
{
    if (a != 0) {
        double k = b / a;
        // The derivative of the quadratic is proportional to (p1 - p0) + t (p0 + p2 - 2 p1).
        // Asking for y' = k x' and solving for t gives this quotient. For (0,0), (10,10), (20,0)
        // and direction (1,0), k is 0 and t = -10 / -20 = 0.5, the top of the arch.
        double t = (k * (p1.x - p0.x) - (p1.y - p0.y)) / ((p0.y + p2.y - 2.0 * p1.y) - k * (p0.x + p2.x - 2.0 * p1.x));
        if (t > 1 || !(t >= 0))
            t = (-k * (p1.x - p0.x) - (p1.y - p0.y)) / ((p0.y + p2.y - 2.0 * p1.y) + k * (p0.x + p2.x - 2.0 * p1.x));
        return t;
    }
    // A vertical direction has no finite slope, so the condition becomes x' = 0.
    return (p0.x - p1.x) / (static_cast<double>(p0.x) + p2.x - 2.0 * p1.x);
}

// Solves y' = 0. Heights 0, 10, 0 give -10 / -20 = 0.5; heights 0, 10, 20 rise evenly, the
// denominator is 0 and the infinite result fails Inside01.
double YExtremum(const Pt* q) { return (q[0].y - q[1].y) / (static_cast<double>(q[0].y) + q[2].y - 2.0 * q[1].y); }

// The ends are excluded because a split there would leave one half as a single point. NaN fails
// both comparisons and so counts as outside.
bool Inside01(double t) { return t > 0 && t < 1; }

// De Casteljau subdivision: both halves are exact quadratics and share the point m, so no gap
// opens between them. The outputs must not overlap q, since q[2] is read after first has been
// written.
void SplitQuadratic(const Pt* q, float t, Pt* first, Pt* second)
{
    float u = 1 - t;
    Pt a = {u * q[0].x + t * q[1].x, u * q[0].y + t * q[1].y};
    Pt b = {u * q[1].x + t * q[2].x, u * q[1].y + t * q[2].y};
    Pt m = {u * a.x + t * b.x, u * a.y + t * b.y};
    first[0] = q[0];
    first[1] = a;
    first[2] = m;
    second[0] = m;
    second[1] = b;
    second[2] = q[2];
}

}  // namespace

// Builds the grown and swept edges of one contour into one table.
class CBoldEdgeBuilder {
public:
    // An index outside the contours, such as -1, leaves the buffer null and the side 0. Such a
    // builder can still make arcs once SetSide has been called. The table and the contour buffer
    // are only borrowed.
    CBoldEdgeBuilder(CPolygonRasterizer& r, RasterEdgeTable* table, int contour, float distance)
        : m_r(r), m_table(table), m_distance(distance)
    {
        if (contour >= 0 && contour < r.m_contours.GetSize()) {
            m_side = r.m_contours[contour].orientation;
            m_buffer = r.m_contours[contour].outline;
        }
    }
    void SetSide(int side) { m_side = side; }

    // The angle is in degrees; the factor is pi / 180. The counter stays the caller's and is
    // raised before each use, so the first region gets an id one above the value passed in. Must
    // be called before Build(true) or BuildSwept, which both write through the counter.
    void SetSweep(int length, int angle, int* counter)
    {
        m_dx = static_cast<float>(raster_math::TruncHalfVector(length * std::cos(angle * 0.017453292)));
        m_dy = static_cast<float>(raster_math::TruncHalfVector(length * std::sin(angle * 0.017453292)));
        m_counter = counter;
    }

    // One entry per segment (from the previous point to each point of the line and spline
    // records, control points included): the segment's ends moved outward by the distance.
    void BuildOffsetPolylines()
    {
        m_start.clear();
        m_end.clear();
        if (!BufferSize(m_buffer)) return;
        Pt prev = StartPoint(m_buffer);
        bool unresolved = false;
        int pending = 0;  // zero-length segments waiting for the next real one
        ForEachRecord(m_buffer, [&](const Record& r) {
            if (r.type != kLine && r.type != kQSpline) return;
            for (int i = 0; i < r.count; ++i) {
                Pt p = r.At(i);
                float h = Dist(prev, p);
                // Written as a negated comparison so that a NaN length also counts as zero length
                // and is never divided by.
                if (!(std::fabs(h) >= 0.000001f)) {
                    if (!m_end.empty()) {
                        // A repeated point starts where the previous offset ended, and its end is
                        // filled in later with the start of the next real segment. The entry thus
                        // spans the gap that a round join has to close.
                        m_start.push_back(m_end.back());
                    } else {
                        m_start.push_back({0, 0});
                        unresolved = true;
                    }
                    ++pending;
                } else {
                    float a = m_distance * (p.x - prev.x) / h, b = m_distance * (p.y - prev.y) / h;
                    // The offset is the segment's direction turned a quarter and scaled to the
                    // distance; the side picks which way. With distance 16, the segment
                    // (0,0)-(100,0) becomes (0,16)-(100,16) for side 1 and (0,-16)-(100,-16) for
                    // the other.
                    Pt off = m_side == 1 ? Pt{-b, a} : Pt{b, -a};
                    Pt s = Add(prev, off);
                    m_start.push_back(s);
                    // Earlier zero-length segments end where this one begins, which keeps both
                    // lists equally long and aligned by index.
                    for (; pending > 0; --pending) m_end.push_back(s);
                    m_end.push_back(Add(p, off));
                }
                prev = p;
            }
        });
        // No segment had a length, so there is no direction to offset along. Both lists are left
        // empty and Build then makes no edges.
        if (m_end.empty()) {
            m_start.clear();
            return;
        }
        // The contour is closed, so what comes before its first segment is its last one, whose
        // offset is known only now.
        if (unresolved) m_start[0] = m_end.back();
        for (; pending > 0; --pending) m_end.push_back(m_end.back());
    }

    const std::vector<Pt>& StartOffsets() const { return m_start; }
    const std::vector<Pt>& EndOffsets() const { return m_end; }

    // Walks the contour making the grown outline, and with sweep its swept regions.
    void Build(bool sweep)
    {
        BuildOffsetPolylines();
        if (m_start.empty() || m_end.empty()) return;
        size_t k = 0;
        Pt cur = StartPoint(m_buffer);
        ForEachRecord(m_buffer, [&](const Record& r) {
            if (r.type == kLine) {
                for (int i = 0; i < r.count; ++i) {
                    Pt s = StartAt(k), e = EndAt(k);
                    Pt p = r.At(i);
                    if (!(Dist(cur, p) >= 0.000001f)) {
                        // A repeated point has no direction of its own: the round join around
                        // it spans from the previous segment's offset to the next one's.
                        AddArcEdges(p, m_distance, s, e, -1, 0);
                        if (sweep) AddSweptArc(p, s, e, 0);
                        ++k;
                        continue;
                    }
                    cur = p;
                    Pt sr = {static_cast<float>(TruncHalf(s.x)), static_cast<float>(TruncHalf(s.y))};
                    Pt er = {static_cast<float>(TruncHalf(e.x)), static_cast<float>(TruncHalf(e.y))};
                    if (sweep) {
                        // Outline edges carry the value -1, while the edges that enclose one swept
                        // region share an id of their own from the counter.
                        int id = ++*m_counter;
                        Parallelogram(sr, er, id);
                    }
                    m_r.MakeEdgeF(sr.x, sr.y, er.x, er.y, -1, m_table);
                    Join(p, k, sweep);
                    ++k;
                }
            } else if (r.type == kQSpline) {
                const int m = r.count;
                if (m == 1) {
                    // A spline record of one point makes no piece, yet it took one entry in the
                    // offset lists, so k still moves on.
                    ++k;
                    cur = r.At(0);
                    return;
                }
                if (m < 1) return;
                // A spline record of m points holds m - 1 controls and a final end point. For m =
                // 3 the entries are k (to the first control), k + 1 (between the controls) and k +
                // 2 (to the end), and the loop makes two pieces.
                Pt o = StartAt(k);
                for (int j = 0; j + 1 < m; ++j) {
                    size_t s = k + 1 + static_cast<size_t>(j);
                    Pt end, qe;
                    if (j < m - 2) {
                        end = Mid(r.At(j), r.At(j + 1));
                        // The implied point halfway between two controls has its tangent along the
                        // line joining them, so its offset is the midpoint of that line's offset
                        // segment.
                        qe = Mid(StartAt(s), EndAt(s));
                    } else {
                        end = r.At(m - 1);
                        qe = EndAt(s);
                    }
                    Pt piece[3] = {cur, r.At(j), end};
                    FlattenOffsetQuadratic(piece, o, qe, -1, 0);
                    if (sweep) SweepOffsetQuadratic(piece, o, qe);
                    // The next piece starts from exactly the point where this one ended, which
                    // keeps the grown outline connected.
                    o = qe;
                    cur = end;
                }
                // Now k names the segment from the last control to the end point, whose end offset
                // is where the join has to begin.
                k += static_cast<size_t>(m - 1);
                Join(r.At(m - 1), k, sweep);
                k = (k + 1) % m_start.size();
                cur = r.At(m - 1);
            }
        });
    }

    // The contour's own edges plus the region every piece covers while it moves by the sweep.
    void BuildSwept()
    {
        if (!BufferSize(m_buffer)) return;
        Pt start = StartPoint(m_buffer);
        Pt cur = {static_cast<float>(TruncHalf(start.x)), static_cast<float>(TruncHalf(start.y))};
        ForEachRecord(m_buffer, [&](const Record& r) {
            if (r.type == kLine) {
                for (int i = 0; i < r.count; ++i) {
                    Pt q = r.At(i);
                    Pt p = {static_cast<float>(TruncHalf(q.x)), static_cast<float>(TruncHalf(q.y))};
                    Parallelogram(cur, p, ++*m_counter);
                    m_r.MakeEdgeF(cur.x, cur.y, p.x, p.y, -1, m_table);
                    cur = p;
                }
            } else if (r.type == kQSpline && r.count > 0) {
                const int m = r.count;
                for (int j = 0; j + 1 < m; ++j) {
                    Pt c = r.At(j);
                    Pt g = {static_cast<float>(TruncHalf(c.x)), static_cast<float>(TruncHalf(c.y))};
                    Pt e;
                    if (j < m - 2) {
                        e = Mid(c, r.At(j + 1));
                    } else {
                        Pt last = r.At(m - 1);
                        e = {static_cast<float>(TruncHalf(last.x)), static_cast<float>(TruncHalf(last.y))};
                    }
                    Pt piece[3] = {cur, g, e};
                    // A curve whose tangent turns through the sweep direction doubles back over
                    // its own path while moving, so its two ends alone would not bound the region.
                    // It is cut there first, and each part is then cut at its y extremum. The arch
                    // (0,0), (10,10), (20,0) swept along x is cut at (10,5).
                    double t1 = TangentParameter(cur, g, e, m_dx, m_dy);
                    if (Inside01(t1)) {
                        Pt halves[2][3];
                        SplitQuadratic(piece, static_cast<float>(t1), halves[0], halves[1]);
                        for (auto& h : halves) SweepAtYExtremum(h);
                    } else {
                        SweepAtYExtremum(piece);
                    }
                    // The outline itself is flattened from the uncut curve; the cuts serve only
                    // the swept regions. The fifth and sixth arguments are the curve's second
                    // differences, p0 + p2 - 2 p1.
                    m_r.FlattenQuadraticEdges(cur.x, cur.y, e.x, e.y, e.x + cur.x - 2 * g.x, e.y + cur.y - 2 * g.y, -1,
                                              m_table, nullptr, nullptr, 0);
                    cur = e;
                }
                // For a record of one point the loop above makes no piece, and only this moves the
                // current point on.
                Pt last = r.At(m - 1);
                cur = {static_cast<float>(TruncHalf(last.x)), static_cast<float>(TruncHalf(last.y))};
            }
        });
    }

    // Halves the arc until the chord is short or close enough to the circle. Equal ends give one
    // zero-length edge, not a full circle, and l is never 0 where it divides.
    void AddArcEdges(Pt c, float radius, Pt p, Pt q, int value, int depth)
    {
        float tolerance = radius > 500 ? 0.001f * radius : 0.1f;
        float ex = q.x - p.x, ey = q.y - p.y;
        float l = std::hypot(ex, ey);
        if (l > tolerance && depth < kMaxDepth) {
            Pt m = Mid(p, q);
            // These are the two points of the circle on the perpendicular to the chord, one in the
            // middle of each way round.
            Pt a = {c.x - ey * radius / l, c.y + ex * radius / l};
            Pt b = {c.x + ey * radius / l, c.y - ex * radius / l};
            float cross = (p.x - a.x) * ey - (p.y - a.y) * ex;
            // The side fixes the sense of rotation from p to q, so a join can also take the long
            // way. For side 1, centre (0,0) and radius 10, going from (0,10) to (10,0) passes
            // (7.07,7.07), while going from (10,0) to (0,10) passes (-7.07,-7.07).
            Pt t = m_side == 1 ? (cross > 0 ? a : b) : (cross < 0 ? a : b);
            // The distance from the arc's middle to the chord's middle is the error of drawing the
            // chord instead, so recursion goes on only while it exceeds 0.2.
            if (Dist(t, m) > 0.2f) {
                AddArcEdges(c, radius, p, t, value, depth + 1);
                AddArcEdges(c, radius, t, q, value, depth + 1);
                return;
            }
        }
        m_r.MakeEdgeF(p.x, p.y, q.x, q.y, value, m_table);
    }

private:
    // Indices wrap, so the join after the last segment finds the first one. The lists must not be
    // empty, which Build checks before walking.
    Pt StartAt(size_t k) const { return m_start[k % m_start.size()]; }
    Pt EndAt(size_t k) const { return m_end[k % m_end.size()]; }
    Pt D() const { return {m_dx, m_dy}; }

    void Edge(Pt a, Pt b, int value) { m_r.MakeEdgeF(a.x, a.y, b.x, b.y, value, m_table); }

    // The region a segment covers while it moves by the sweep vector.
    void Parallelogram(Pt from, Pt to, int id)
    {
        Pt d = D();
        Edge(Add(to, d), Add(from, d), id);
        Edge(Add(from, d), from, id);
        Edge(from, to, id);
        Edge(to, Add(to, d), id);
    }

    // Closes the gap between the end of segment k's offset and the start of the next one with an
    // arc around the shared corner. With a sweep, the area this arc covers while moving is added
    // as well.
    void Join(Pt centre, size_t k, bool sweep)
    {
        Pt p = EndAt(k), q = StartAt(k + 1);
        AddArcEdges(centre, m_distance, p, q, -1, 0);
        if (sweep) AddSweptArc(centre, p, q, 0);
    }

    // Here q is the original curve, while q0 and q2 are the ends of its offset. An offset
    // quadratic is generally not a quadratic itself, so the original is subdivided and each new
    // middle point is moved out by the distance.
    void FlattenOffsetQuadratic(const Pt* q, Pt q0, Pt q2, int value, int depth)
    {
        Pt m01 = Mid(q[0], q[1]), m12 = Mid(q[1], q[2]), m = Mid(m01, m12);
        float l = Dist(q[0], q[2]);
        float a = m_distance * (q[2].x - q[0].x) / l, b = m_distance * (q[2].y - q[0].y) / l;
        // At t = 0.5 the tangent of a quadratic is parallel to its chord, so the chord gives the
        // normal. For (0,0), (40,40), (80,0), distance 16 and side 1, m is (40,20) and qm is
        // (40,36).
        Pt qm = m_side == 1 ? Pt{m.x - b, m.y + a} : Pt{m.x + b, m.y - a};
        // A chord is accepted when its midpoint is within 0.025 of qm on both axes, or when the
        // original piece is shorter than 1.5. Coinciding ends make qm NaN; the comparisons then
        // fail and a single edge results.
        if ((std::fabs(q0.x + q2.x - 2 * qm.x) >= 0.05f || std::fabs(q0.y + q2.y - 2 * qm.y) >= 0.05f) && l >= 1.5f &&
            depth < kMaxDepth) {
            Pt first[3] = {q[0], m01, m}, second[3] = {m, m12, q[2]};
            FlattenOffsetQuadratic(first, q0, qm, value, depth + 1);
            FlattenOffsetQuadratic(second, qm, q2, value, depth + 1);
            return;
        }
        Edge(q0, q2, value);
    }

    // Traces the region's border as a closed loop: the curve, the side at its end, the moved curve
    // backwards and the side at its start. The callers cut the curve beforehand at its y extremum
    // and where it turns through the sweep direction.
    void SweepQuadraticPiece(const Pt* q, int id)
    {
        Pt d = D();
        Pt m[3] = {Add(q[0], d), Add(q[1], d), Add(q[2], d)};
        Edge(m[0], q[0], id);
        Edge(q[2], m[2], id);
        m_r.FlattenQuadraticEdges(m[2].x, m[2].y, m[0].x, m[0].y, m[0].x + m[2].x - 2 * m[1].x,
                                  m[0].y + m[2].y - 2 * m[1].y, id, m_table, nullptr, nullptr, 0);
        m_r.FlattenQuadraticEdges(q[0].x, q[0].y, q[2].x, q[2].y, q[0].x + q[2].x - 2 * q[1].x,
                                  q[0].y + q[2].y - 2 * q[1].y, id, m_table, nullptr, nullptr, 0);
    }

    void SweepAtYExtremum(const Pt* q)
    {
        double ty = YExtremum(q);
        if (Inside01(ty)) {
            Pt halves[2][3];
            SplitQuadratic(q, static_cast<float>(ty), halves[0], halves[1]);
            SweepQuadraticPiece(halves[0], ++*m_counter);
            SweepQuadraticPiece(halves[1], ++*m_counter);
        } else {
            SweepQuadraticPiece(q, ++*m_counter);
        }
    }

    // The radius to a tangent point is perpendicular to the direction, which leaves two opposite
    // candidates. One is taken when its radius crosses the chord p-q. With centre (0,0), radius
    // 10, direction (1000,0) and a chord from (-7,7) to (7,7), the point (0,10) is chosen. When
    // none is found, out is untouched.
    bool FindArcTangentPoint(Pt c, Pt p, Pt q, float a, float b, Pt* out) const
    {
        float r = m_distance;
        Pt cand[2];
        if (b != 0) {
            float l = std::hypot(a, b);
            cand[0] = {c.x + r * b / l, c.y - r * a / l};
            cand[1] = {c.x - r * b / l, c.y + r * a / l};
        } else {
            cand[0] = {c.x, c.y - r};
            cand[1] = {c.x, c.y + r};
        }
        const CFPoint chord[2] = {{p.x, p.y}, {q.x, q.y}};
        for (Pt t : cand) {
            CFPoint crossing;
            if (IntersectSegmentsStrict(c.x, c.y, t.x, t.y, chord, crossing)) {
                *out = t;
                return true;
            }
        }
        return false;
    }

    void AddSweptArc(Pt c, Pt p, Pt q, int depth)
    {
        Pt t;
        // The arc is cut where it runs along the sweep, for the same reason as the curves, and
        // where it is horizontal, which is its extremum in y. The depth limit ends the recursion
        // even if rounding makes the same point turn up again.
        if (depth < kMaxTangentSplits &&
            (FindArcTangentPoint(c, p, q, m_dx, m_dy, &t) || FindArcTangentPoint(c, p, q, 1000, 0, &t))) {
            AddSweptArc(c, p, t, depth + 1);
            AddSweptArc(c, t, q, depth + 1);
            return;
        }
        int id = ++*m_counter;
        Pt d = D();
        m_r.MakeEdgeF(p.x + d.x, p.y + d.y, p.x, p.y, id, m_table);
        m_r.MakeEdgeF(q.x, q.y, q.x + d.x, q.y + d.y, id, m_table);
        AddArcEdges(c, m_distance, p, q, id, 0);
        AddArcEdges(Add(c, d), m_distance, Add(p, d), Add(q, d), id, 0);
    }

    // Moves both ends out as BuildOffsetPolylines does. False means the two points coincide or are
    // not finite enough to measure; the outputs are then unchanged and the caller must supply its
    // own.
    bool OffsetChord(Pt a, Pt b, Pt* out1, Pt* out2) const
    {
        float l = Dist(a, b);
        if (!(l >= 0.000001f)) return false;
        float e = m_distance * (b.y - a.y) / l, f = m_distance * (b.x - a.x) / l;
        Pt off = m_side == 1 ? Pt{-e, f} : Pt{e, -f};
        *out1 = Add(a, off);
        *out2 = Add(b, off);
        return true;
    }

    // The original curve is passed along with the offset ends because the flattening derives each
    // middle offset point from it.
    void SweepOffsetPiece(const Pt* q, Pt q0, Pt q2, int id)
    {
        Pt d = D();
        FlattenOffsetQuadratic(q, q0, q2, id, 0);
        // The moved copy is flattened forward; its edges are the same either way round.
        Pt moved[3] = {Add(q[0], d), Add(q[1], d), Add(q[2], d)};
        FlattenOffsetQuadratic(moved, Add(q0, d), Add(q2, d), id, 0);
        Edge(q0, Add(q0, d), id);
        Edge(q2, Add(q2, d), id);
    }

    void SweepOffsetQuadratic(const Pt* piece, Pt q0, Pt q2)
    {
        struct Work {
            Pt q[3];
            Pt o0, o2;
            // Set to 1 once the piece has been cut at the sweep direction, so that a rounded root
            // near the cut cannot cause the same cut again.
            int split;
        };
        std::vector<Work> list;
        list.push_back({{piece[0], piece[1], piece[2]}, q0, q2, 0});
        int guard = 0;
        // At most three items pass through: the whole curve and the two halves of its single cut.
        // The guard is a backstop.
        while (!list.empty() && ++guard < 64) {
            Work w = list.back();
            list.pop_back();
            if (w.split == 0) {
                double t1 = TangentParameter(w.q[0], w.q[1], w.q[2], m_dx, m_dy);
                if (Inside01(t1)) {
                    Work a{}, b{};
                    SplitQuadratic(w.q, static_cast<float>(t1), a.q, b.q);
                    Pt unused;
                    a.o0 = w.o0;
                    b.o2 = w.o2;
                    // The control leg next to the cut lies along the tangent there, so its offset
                    // end is the offset of the cut point. A leg without length has no normal, and
                    // the cut point itself is used.
                    if (!OffsetChord(a.q[1], a.q[2], &unused, &a.o2)) a.o2 = a.q[2];
                    if (!OffsetChord(b.q[0], b.q[1], &b.o0, &unused)) b.o0 = b.q[0];
                    a.split = b.split = 1;
                    list.push_back(a);
                    list.push_back(b);
                    continue;
                }
            }
            double ty = YExtremum(w.q);
            if (Inside01(ty)) {
                Pt first[3], second[3], e1, s2, unused;
                SplitQuadratic(w.q, static_cast<float>(ty), first, second);
                // If either leg has no length, the offsets at the extremum cannot be found and the
                // piece is swept whole under one id below.
                if (OffsetChord(first[1], first[2], &unused, &e1) && OffsetChord(second[0], second[1], &s2, &unused)) {
                    SweepOffsetPiece(first, w.o0, e1, ++*m_counter);
                    SweepOffsetPiece(second, s2, w.o2, ++*m_counter);
                    continue;
                }
            }
            SweepOffsetPiece(w.q, w.o0, w.o2, ++*m_counter);
        }
    }

    CPolygonRasterizer& m_r;
    RasterEdgeTable* m_table;
    float m_distance;
    // Only the value 1 is told apart; any other value means the opposite side.
    int m_side = 0;
    BYTE* m_buffer = nullptr;
    float m_dx = 0, m_dy = 0;
    int* m_counter = nullptr;
    // Parallel lists: entry i of each belongs to the same segment, and they have equal length once
    // BuildOffsetPolylines returns.
    std::vector<Pt> m_start, m_end;
};

RasterEdgeTable* CPolygonRasterizer::BuildBoldEdges(int contour, int rows, int bold)
{
    (void)rows;
    auto* table = new RasterEdgeTable;
    // A bad index yields an empty table, not null, so the caller has a table to free in either
    // case.
    if (contour < 0 || contour >= m_contours.GetSize()) return table;
    CBoldEdgeBuilder(*this, table, contour, static_cast<float>(bold)).Build(false);
    return table;
}

RasterEdgeTable* CPolygonRasterizer::BuildBoldSweptEdges(int contour, int rows, int bold, int sweepLength,
                                                         int sweepAngle, int* pieceCounter)
{
    (void)rows;
    auto* table = new RasterEdgeTable;
    // The counter is required because every swept region takes its id from it.
    if (contour < 0 || contour >= m_contours.GetSize() || !pieceCounter) return table;
    CBoldEdgeBuilder b(*this, table, contour, static_cast<float>(bold));
    b.SetSweep(sweepLength, sweepAngle, pieceCounter);
    b.Build(true);
    return table;
}

RasterEdgeTable* CPolygonRasterizer::BuildSweptEdges(int contour, int rows, int sweepLength, int sweepAngle,
                                                     int* pieceCounter)
{
    (void)rows;
    auto* table = new RasterEdgeTable;
    if (contour < 0 || contour >= m_contours.GetSize() || !pieceCounter) return table;
    // The distance of 0 is only a filler, as BuildSwept never reads it.
    CBoldEdgeBuilder b(*this, table, contour, 0);
    b.SetSweep(sweepLength, sweepAngle, pieceCounter);
    b.BuildSwept();
    return table;
}

void CPolygonRasterizer::AddArcEdges(RasterEdgeTable* table, float cx, float cy, float radius, float px, float py,
                                     float qx, float qy, int side, int value)
{
    // Index -1 attaches no contour, so the side has to be set by hand before the arc is made.
    CBoldEdgeBuilder b(*this, table, -1, radius);
    b.SetSide(side);
    b.AddArcEdges({cx, cy}, radius, {px, py}, {qx, qy}, value, 0);
}
