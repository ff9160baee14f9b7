// The outline segment map: for every pixel of a grid, the contour segments that pass within a
// distance of it, and the exact distance from a pixel to one segment.

#include "geometry/GeometryRoutines.h"
#include "geometry/OutlineBuffer.h"
#include "geometry/PolygonRasterizer.h"
#include "geometry/RasterMath.h"
#include "geometry/RasterScan.h"

#include <cfloat>
#include <memory>

using namespace outline_buffer;
using raster_math::RoundAway;

namespace {

// Every segment of a contour in order: a line record gives one per point, a spline record one
// per piece. fn(type, start, control, end) (control unused for lines).
template <class Fn>
void ForEachSegment(const BYTE* buf, Fn&& fn)
{
    if (!BufferSize(buf)) return;
    Pt cur = StartPoint(buf);
    ForEachRecord(buf, [&](const Record& r) {
        if (r.type == kLine) {
            for (int k = 0; k < r.count; ++k) {
                Pt p = r.At(k);
                fn(1, cur, Pt{}, p);
                cur = p;
            }
        } else if (r.type == kQSpline && r.count > 0) {
            // Successive control points imply an on-curve point halfway between them. Controls
            // (0,10) and (10,10) with end (10,0) give two pieces, the first ending at (5,10) and
            // the second at (10,0).
            const int m = r.count;
            for (int j = 0; j + 1 < m; ++j) {
                Pt c = r.At(j);
                Pt end = j < m - 2 ? Pt{(c.x + r.At(j + 1).x) / 2, (c.y + r.At(j + 1).y) / 2} : r.At(m - 1);
                fn(2, cur, c, end);
                cur = end;
            }
            // Matters for a spline record of one point, which yields no piece but still moves the
            // current position.
            cur = r.At(m - 1);
        }
    });
}

CFPoint ToF(Pt p) { return {p.x, p.y}; }

// A one-contour piece with its row range and bounds from its points, inflated by the distance.
CPolygonRasterizer* MakePiece(BYTE* buffer, std::initializer_list<CFPoint> points, const CFPoint& p0, int distance)
{
    // The caller owns the returned piece.
    auto* r = new CPolygonRasterizer;
    int idx = r->AddContour(buffer);
    CGlyphOutline& c = r->Contours()[idx];
    // Truncation seeds the range while the loop rounds, so y = 5.7 covers rows 5 to 6.
    int maxRow = raster_math::Trunc(p0.y), minRow = maxRow;
    int left = RoundAway(p0.x), right = left, top = RoundAway(p0.y), bottom = top;
    for (const CFPoint& p : points) {
        int x = RoundAway(p.x), y = RoundAway(p.y);
        maxRow = std::max(maxRow, y);
        minRow = std::min(minRow, y);
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    c.maxRow = maxRow;
    c.minRow = minRow;
    c.midRow = (maxRow + minRow) / 2;
    c.orientation = 0;
    // Only the bounds grow here; the row range stays tight because Bucket adds the distance
    // itself. With distance 3, a left of 10 becomes 6.
    int grow = distance + 1;
    r->SetBounds(left - grow, top - grow, right + grow, bottom + grow);
    return r;
}

}  // namespace

// Runs to p1 and back to p0, a closed contour with no area of its own; the bold fill in MapSegment
// gives it width.
CPolygonRasterizer* CPolygonRasterizer::MakeLineContour(const CFPoint& p0, const CFPoint& p1, int distance)
{
    Writer w({p0.x, p0.y});
    w.BeginRecord(kLine);
    w.AddPoint({p1.x, p1.y});
    w.AddPoint({p0.x, p0.y});
    w.EndRecord();
    return MakePiece(w.Release(), {p0, p1}, p0, distance);
}

CPolygonRasterizer* CPolygonRasterizer::MakeQuadContour(const CFPoint& p0, const CFPoint& p1, const CFPoint& p2,
                                                        int distance)
{
    Writer w({p0.x, p0.y});
    w.BeginRecord(kQSpline);
    w.AddPoint({p1.x, p1.y});
    w.AddPoint({p2.x, p2.y});
    w.EndRecord();
    // The way back reuses the same control point, so it retraces the curve exactly.
    w.BeginRecord(kQSpline);
    w.AddPoint({p1.x, p1.y});
    w.AddPoint({p0.x, p0.y});
    w.EndRecord();
    return MakePiece(w.Release(), {p0, p1, p2}, p0, distance);
}

// Fills the thickened piece, but instead of setting pixels it links a new node into the list of
// each covered cell. Cells are row-major, and their heads must be initialised beforehand since
// each becomes the next pointer of the first node. The nodes are left to the holder of the grid.
void CPolygonRasterizer::MapSegment(CPolygonRasterizer& piece, SegmentRef** cells, int gridWidth, int gridHeight,
                                    int contour, int segment, int distance)
{
    if (!cells || gridWidth <= 0 || gridHeight <= 0) return;
    const int rows = gridHeight;
    CRasterScan scan(piece, rows);
    scan.Bucket(distance, 0);
    scan.SetBuilder(CRasterScan::kBold, distance, 0, 0);
    // The piece's bottom already includes the distance, so rows below it cannot be reached.
    const int endRow = std::min(rows, piece.m_bounds.bottom);
    scan.Run(endRow, false, [&](int pos) {
        const std::vector<RasterEdge*>& active = scan.Active();
        SegmentRef** row = cells + static_cast<size_t>(pos) * static_cast<size_t>(gridWidth);
        // The scan leaves paired edges next to each other, so each step of two is one span.
        for (size_t i = 0; i + 1 < active.size(); i += 2) {
            int x1 = raster_math::TruncHalf(active[i]->X());
            int x2 = raster_math::TruncHalf(active[i + 1]->X());
            if (x1 > x2) continue;
            // Both ends are inclusive and clipped to the grid: a span from -2 to 3 in a grid 3
            // wide covers 0 to 2.
            for (int x = std::max(x1, 0), last = std::min(x2, gridWidth - 1); x <= last; ++x)
                row[x] = new SegmentRef{contour, segment, row[x]};
        }
    });
}

// The segment number restarts for each contour and follows ForEachSegment's order.
// BuildSegmentTables walks the same way, which is what lets a stored reference index the tables.
void CPolygonRasterizer::BuildSegmentMap(SegmentRef** cells, int gridWidth, int gridHeight, int distance)
{
    for (int i = 0; i < m_contours.GetSize(); ++i) {
        int s = 0;
        ForEachSegment(m_contours[i].outline, [&](int type, Pt a, Pt c, Pt b) {
            std::unique_ptr<CPolygonRasterizer> piece(type == 1 ? MakeLineContour(ToF(a), ToF(b), distance)
                                                                : MakeQuadContour(ToF(a), ToF(c), ToF(b), distance));
            MapSegment(*piece, cells, gridWidth, gridHeight, i, s, distance);
            ++s;
        });
    }
}

// Stores copies of the points, so the tables describe the contours as they are at this call. For
// lines p2 is not filled in.
void CPolygonRasterizer::BuildSegmentTables()
{
    FreeSegmentTables();
    m_segmentTables.resize(static_cast<size_t>(m_contours.GetSize()));
    for (int i = 0; i < m_contours.GetSize(); ++i) {
        std::vector<SegmentRecord>& table = m_segmentTables[static_cast<size_t>(i)];
        ForEachSegment(m_contours[i].outline, [&](int type, Pt a, Pt c, Pt b) {
            SegmentRecord rec;
            rec.type = static_cast<short>(type);
            rec.p0 = ToF(a);
            if (type == 1) {
                rec.p1 = ToF(b);
            } else {
                rec.p1 = ToF(c);
                rec.p2 = ToF(b);
            }
            table.push_back(rec);
        });
    }
    m_segmentTablesBuilt = true;
}

// Needs the tables from BuildSegmentTables. A reference outside them yields FLT_MAX, which loses
// any search for a minimum, and leaves nearest untouched.
float CPolygonRasterizer::DistanceToSegment(int x, int y, const SegmentRef& ref, CFPoint* nearest) const
{
    if (ref.contour < 0 || static_cast<size_t>(ref.contour) >= m_segmentTables.size()) return FLT_MAX;
    const std::vector<SegmentRecord>& table = m_segmentTables[static_cast<size_t>(ref.contour)];
    if (ref.segment < 0 || static_cast<size_t>(ref.segment) >= table.size()) return FLT_MAX;
    const SegmentRecord& rec = table[static_cast<size_t>(ref.segment)];
    CFPoint p(static_cast<float>(x), static_cast<float>(y)), out;
    float d;
    if (rec.type == 1) {
        d = ClosestPointOnSegment(p, rec.p0, rec.p1, out);
    } else {
        const CFPoint bez[3] = {rec.p0, rec.p1, rec.p2};
        d = ClosestPointOnQuadBezier(p, bez, out);
    }
    if (nearest) *nearest = out;
    return d;
}
