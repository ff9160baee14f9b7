/*
 * Turns contours, stored as byte buffers of line and quadratic records, into 8-bit masks, or draws
 * them on a device context. BuildEdges flattens a contour into integer edges; in a fill, a
 * CRasterScan yields spans row by row and the fill turns them into bytes. The rasterizer owns the
 * contour buffers and frees them with delete[]. Bounds, orientation and the classified count are
 * shared state: the coverage fills overwrite the bounds with the mask's size, and a bold one may
 * reverse contours in place, so filling changes the object.
 */
#include "geometry/PolygonRasterizer.h"

#include "geometry/OutlineBuffer.h"
#include "geometry/RasterMath.h"
#include "geometry/RasterScan.h"
#include "platform/DC.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

using namespace outline_buffer;
using raster_math::FloorDiv;
using raster_math::RoundAway;
using raster_math::Trunc;
using raster_math::TruncHalf;

namespace {

// Quadratic flattening quarters the second difference per level; 12 levels flatten any
// curve within the coordinate limit, and stop curves of non-finite points early.
constexpr int kMaxDepth = 12;

// Disc-shaped weights of the weighted fill: 16 x 16 sub-samples of one pixel totalling 512.
constexpr int kKernelRows[16][16] = {
    {0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0, 0, 0}, {0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0},
    {0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0}, {0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0},
    {2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2}, {2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2},
    {2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2}, {2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2},
    {2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2}, {2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2},
    {2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2}, {2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 2, 2},
    {0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0}, {0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0},
    {0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0}, {0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0, 0, 0},
};

int Kernel(int a, int b) { return (a < 16 && b < 16) ? kKernelRows[a][b] : 0; }

// Disc weights summed ahead of the fills. range[a][b][c] is the weight of columns b to c of row a,
// both included, and total[a] that of the whole row: range[4][2][5] is 2 + 2 + 3 + 3 = 10 and
// total[4] is 40.
struct CoverageTables {
    int range[32][32][32];
    int total[32];
    CoverageTables()
    {
        for (int a = 0; a < 32; ++a) {
            for (int b = 0; b < 32; ++b) {
                int sum = 0;
                for (int c = 0; c < 32; ++c) {
                    if (c >= b) sum += Kernel(a, c);
                    range[a][b][c] = c >= b ? sum : 0;
                }
            }
            total[a] = range[a][0][31];
        }
    }
};

const CoverageTables& Tables()
{
    static const CoverageTables tables;
    return tables;
}

void ClampFillArgs(float& bold, float& sweepLength, float& sweepAngle)
{
    auto clean = [](float& v, float limit) {
        if (!std::isfinite(v)) v = 0;
        v = std::clamp(v, -limit, limit);
    };
    // Far beyond any mask: a bold or sweep of thousands of pixels already covers everything.
    clean(bold, 4096);
    clean(sweepLength, 4096);
    clean(sweepAngle, 1 << 20);
}

// The vertical part of the sweep vector, with the angle in degrees: a sweep of 160 units at 30
// degrees shifts by about 80 rows.
int SweepShift(float sweepAngle, float sweepUnits)
{
    return raster_math::TruncHalfVector(std::sin(sweepAngle * 0.017453292) * sweepUnits);
}

// The cells one sub-row touches: runs of FULL cells and the covered intervals of partial cells
// (relative to the cell's first sub-column). A FULL cell ignores its intervals; intervals of one
// cell that intersect, touching ends included, merge into one. At the end of the sub-row a FULL
// run adds its weight to a difference array (summed once per output row) and every partial cell
// adds the weight of its merged intervals, so the work follows the edges, not the area.
class SubRowCells {
public:
    explicit SubRowCells(int width) : m_width(width) {}

    // Both ends belong to the run. A span with no whole cell arrives with from > to and is
    // dropped, as is a run wholly outside the mask.
    void Full(int from, int to)
    {
        from = std::max(from, 0);
        to = std::min(to, m_width - 1);
        if (from <= to) m_full.push_back({from, to});
    }
    void Partial(int cell, int s, int e)
    {
        if (cell >= 0 && cell < m_width) m_partial.push_back({cell, s, e});
    }
    // weight(s, e) of one merged interval; full = the weight of a FULL cell.
    template <class Weight>
    void End(int full, Weight&& weight, std::vector<int>& acc, std::vector<int>& diff)
    {
        // Runs that overlap or touch are joined first, so a cell under two spans gets its weight
        // once: 2-5, 4-8 and 9-9 become 2-9. IsFull needs this sorted list without overlaps, which
        // is why partial cells come second.
        if (!m_full.empty()) {
            InsertionSort(m_full);
            size_t w = 0;
            for (const Run& r : m_full) {
                if (w > 0 && r.from <= m_full[w - 1].to + 1) {
                    m_full[w - 1].to = std::max(m_full[w - 1].to, r.to);
                } else {
                    m_full[w++] = r;
                }
            }
            m_full.resize(w);
            for (const Run& r : m_full) {
                diff[r.from] += full;
                diff[r.to + 1] -= full;
            }
        }
        if (!m_partial.empty()) {
            InsertionSort(m_partial);
            for (auto it = m_partial.begin(); it != m_partial.end();) {
                const int cell = it->cell;
                auto next = it;
                while (next != m_partial.end() && next->cell == cell) ++next;
                if (!IsFull(cell)) {
                    // The pieces of one cell are sorted by start. With a weight of e - s, 0-5 and
                    // 5-9 merge into 0-9 and count 9, while 0-4 and 6-9 stay apart and count 4 + 3
                    // = 7.
                    int s = it->s, e = it->e, sum = 0;
                    for (auto k = it + 1; k != next; ++k) {
                        if (k->s <= e) {
                            e = std::max(e, k->e);
                        } else {
                            sum += weight(s, e);
                            s = k->s;
                            e = k->e;
                        }
                    }
                    acc[cell] += sum + weight(s, e);
                }
                it = next;
            }
        }
        m_full.clear();
        m_partial.clear();
    }

private:
    struct Run {
        int from, to;
        bool operator<(const Run& o) const { return from < o.from; }
    };
    struct Piece {
        int cell, s, e;
        bool operator<(const Piece& o) const { return cell != o.cell ? cell < o.cell : s < o.s; }
    };
    // A sub-row holds a handful of spans: insertion sort beats the general one here.
    template <class T>
    static void InsertionSort(std::vector<T>& v)
    {
        for (size_t i = 1; i < v.size(); ++i) {
            T x = v[i];
            size_t j = i;
            for (; j > 0 && x < v[j - 1]; --j) v[j] = v[j - 1];
            v[j] = x;
        }
    }
    // Finds the last run that starts at or before the cell and checks that it reaches that far;
    // the runs must be sorted and merged.
    bool IsFull(int cell) const
    {
        auto it = std::upper_bound(m_full.begin(), m_full.end(), Run{cell, cell});
        return it != m_full.begin() && (it - 1)->to >= cell;
    }
    int m_width;
    std::vector<Run> m_full;
    std::vector<Piece> m_partial;
};

// A range of cells or columns; empty while lo > hi.
struct CellRange {
    int lo = INT_MAX;
    int hi = INT_MIN;
    void Add(int a, int b)
    {
        lo = std::min(lo, a);
        hi = std::max(hi, b);
    }
    void Add(const CellRange& r)
    {
        if (r.lo <= r.hi) Add(r.lo, r.hi);
    }
    bool Clamp(int width, int* from, int* to) const
    {
        *from = std::max(lo, 0);
        *to = std::min(hi, width - 1);
        return lo <= hi && *from <= *to;
    }
};

// Buckets the edges and picks the span builder of a bold and swept fill. Bold and sweep are in
// the scan's own units: sixteenths of a row for the coverage fills, rows for the solid one.
void ArmScan(CRasterScan& scan, float bold, float sweep, float sweepAngle, bool classify)
{
    const int boldUnits = Trunc(bold);
    scan.Bucket(boldUnits, SweepShift(sweepAngle, sweep));
    if (classify) scan.EnableFlags();
    scan.SetBuilder(bold > 0 ? (sweep > 0 ? CRasterScan::kBoldSwept : CRasterScan::kBold)
                             : (sweep > 0 ? CRasterScan::kSwept : CRasterScan::kPlain),
                    boldUnits, Trunc(sweep), Trunc(sweepAngle));
    scan.SetSweepPairing(sweep > 0);
}

// The sub-rows a coverage fill scans into the mask (16 a pixel row), or 0 when the mask cannot
// take one.
int CoverageRows(const RasterTarget& mask)
{
    if (!mask.bits || mask.width <= 0 || mask.height <= 0) return 0;
    const long long rows = 16LL * mask.height;
    // Computed in 64 bits and capped at 2^30 so that the count fits an int. A mask one pixel row
    // high gives 16 - 16 = 0, since the scans leave out the last pixel row.
    return rows - 16 <= 0 || rows > (1LL << 30) ? 0 : static_cast<int>(rows);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction and contour list

CPolygonRasterizer::CPolygonRasterizer() { (void)Tables(); }

CPolygonRasterizer::~CPolygonRasterizer() { Clear(); }


CEdgePool& CPolygonRasterizer::Pool()
{
    if (!m_pool) m_pool = std::make_unique<CEdgePool>();
    return *m_pool;
}

CPolygonRasterizer* CPolygonRasterizer::Clone() const
{
    auto* r = new CPolygonRasterizer;
    r->Assign(*this);
    return r;
}

// Deep copy of the contours and the orientation state; the edge pool and segment tables are not
// copied. Assigning to itself has to return early, since Clear would delete the very buffers to be
// copied.
void CPolygonRasterizer::Assign(const CPolygonRasterizer& src)
{
    if (&src == this) return;
    Clear();
    m_orientation = src.m_orientation;
    m_bounds = src.m_bounds;
    m_classifiedCount = src.m_classifiedCount;
    m_contours.SetSize(src.m_contours.GetSize());
    for (int i = 0; i < src.m_contours.GetSize(); ++i) {
        CGlyphOutline c = src.m_contours[i];
        DWORD size = BufferSize(c.outline);
        if (c.outline) {
            BYTE* copy = new BYTE[std::max<DWORD>(size, kHeaderSize)];
            std::memcpy(copy, c.outline, std::max<DWORD>(size, kHeaderSize));
            c.outline = copy;
        }
        m_contours[i] = c;
    }
}

void CPolygonRasterizer::Clear()
{
    FreeSegmentTables();
    for (int i = 0; i < m_contours.GetSize(); ++i) delete[] m_contours[i].outline;
    m_contours.RemoveAll();
}

void CPolygonRasterizer::FreeSegmentTables()
{
    m_segmentTables.clear();
    m_segmentTablesBuilt = false;
}

// Control points are included without flattening: a quadratic stays inside the hull of its points,
// so the range can be too tall for a curve but does not cut it.
void CPolygonRasterizer::ComputeRowRange(CGlyphOutline& c) const
{
    c.maxRow = kEmptyHigh;
    c.minRow = kEmptyLow;
    if (!BufferSize(c.outline)) return;
    auto widen = [&](Pt p) {
        int y = RoundAway(p.y);
        c.maxRow = std::max(c.maxRow, y);
        c.minRow = std::min(c.minRow, y);
    };
    widen(StartPoint(c.outline));
    ForEachRecord(c.outline, [&](const Record& r) {
        for (int k = 0; k < r.count; ++k) widen(r.At(k));
    });
}

// Takes over the buffer, which must come from new BYTE[]. The bounds do not grow here;
// RecomputeBounds does that. midRow is a first value that BuildEdges replaces.
int CPolygonRasterizer::AddContour(BYTE* buffer)
{
    CGlyphOutline c;
    c.outline = buffer;
    ComputeRowRange(c);
    c.midRow = (c.maxRow + c.minRow) / 2;
    return m_contours.Add(c);
}

void CPolygonRasterizer::RecomputeBounds()
{
    m_bounds = {kEmptyLow, kEmptyLow, kEmptyHigh, kEmptyHigh};
    auto widen = [&](Pt p) {
        int x = RoundAway(p.x), y = RoundAway(p.y);
        m_bounds.left = std::min(m_bounds.left, x);
        m_bounds.right = std::max(m_bounds.right, x);
        m_bounds.top = std::min(m_bounds.top, y);
        m_bounds.bottom = std::max(m_bounds.bottom, y);
    };
    for (int i = 0; i < m_contours.GetSize(); ++i) {
        CGlyphOutline& c = m_contours[i];
        ComputeRowRange(c);
        if (!BufferSize(c.outline)) continue;
        widen(StartPoint(c.outline));
        ForEachRecord(c.outline, [&](const Record& r) {
            for (int k = 0; k < r.count; ++k) widen(r.At(k));
        });
    }
}

void CPolygonRasterizer::GetBounds(RECT* out) const
{
    if (m_bounds.left == kEmptyLow || m_bounds.top == kEmptyLow || m_bounds.right == kEmptyHigh ||
        m_bounds.bottom == kEmptyHigh)
        *out = RECT{};
    else
        *out = m_bounds;
}

void CPolygonRasterizer::SetBounds(int left, int top, int right, int bottom) { m_bounds = {left, top, right, bottom}; }

// Sets the codes without touching the points. A code other than 0 makes NormalizeOrientation
// return at once; 0 marks the contours as unclassified, so ClassifyRow looks at them again.
void CPolygonRasterizer::SetOrientation(int code)
{
    m_orientation = code;
    for (int i = 0; i < m_contours.GetSize(); ++i) m_contours[i].orientation = code;
}

void CPolygonRasterizer::Offset(float dx, float dy)
{
    if (dx == 0 && dy == 0) return;
    for (int i = 0; i < m_contours.GetSize(); ++i) {
        CGlyphOutline& c = m_contours[i];
        if (!BufferSize(c.outline)) continue;
        Pt s = StartPoint(c.outline);
        WritePt(c.outline + 4, {s.x + dx, s.y + dy});
        ForEachRecord(c.outline, [&](const Record& r) {
            for (int k = 0; k < r.count; ++k) {
                Pt p = r.At(k);
                r.Set(k, {p.x + dx, p.y + dy});
            }
        });
        // The range moves by whole rows and gains a row at each end for the lost fraction: a point
        // at 10.4, row 10, moved by 2.7 lands at 13.1, row 13, which is 10 + 2 + 1. Adding in
        // double avoids int overflow before the clamp.
        int ty = Trunc(dy);
        c.maxRow = raster_math::ClampToInt(static_cast<double>(c.maxRow) + ty + 1);
        c.minRow = raster_math::ClampToInt(static_cast<double>(c.minRow) + ty - 1);
        c.midRow = raster_math::ClampToInt(static_cast<double>(c.midRow) + ty);
    }
    int tx = Trunc(dx), ty = Trunc(dy);
    m_bounds.left = raster_math::ClampToInt(static_cast<double>(m_bounds.left) + tx);
    m_bounds.right = raster_math::ClampToInt(static_cast<double>(m_bounds.right) + tx);
    m_bounds.top = raster_math::ClampToInt(static_cast<double>(m_bounds.top) + ty);
    m_bounds.bottom = raster_math::ClampToInt(static_cast<double>(m_bounds.bottom) + ty);
}

// Rewrites the buffer in place with records and points in reverse order. A start S, a line to A
// and a spline B, C, D become a spline C, B, A and a line to S. D is not written back and S stays
// the start, so the contour has to be closed, with D equal to S.
void CPolygonRasterizer::ReverseContour(int i)
{
    if (i < 0 || i >= m_contours.GetSize()) return;
    BYTE* buf = m_contours[i].outline;
    if (!BufferSize(buf)) return;
    std::vector<std::pair<WORD, int>> records;
    std::vector<Pt> points;
    ForEachRecord(buf, [&](const Record& r) {
        records.emplace_back(r.type, r.count);
        for (int k = 0; k < r.count; ++k) points.push_back(r.At(k));
    });
    if (points.empty()) return;
    // The points run back from the last but one to the first, then to the start point.
    std::vector<Pt> order;
    order.reserve(points.size());
    for (size_t k = points.size() - 1; k-- > 0;) order.push_back(points[k]);
    order.push_back(StartPoint(buf));
    size_t pos = kHeaderSize, next = 0;
    for (size_t k = 0; k < records.size(); ++k) {
        const auto& rec = records[records.size() - 1 - k];
        WriteU16(buf + pos, rec.first);
        WriteU16(buf + pos + 2, static_cast<WORD>(rec.second));
        pos += 4;
        for (int j = 0; j < rec.second; ++j, pos += 8) WritePt(buf + pos, order[next++]);
    }
}

void CPolygonRasterizer::ReverseAll()
{
    for (int i = 0; i < m_contours.GetSize(); ++i) ReverseContour(i);
}

// ---------------------------------------------------------------------------------------------
// Edges

RasterEdge* CPolygonRasterizer::MakeEdge(int x0, int y0, int x1, int y1, int value, RasterEdgeTable* table)
{
    // A horizontal edge spans no rows and is dropped. The others are stored from the smaller row
    // to the larger, and direction keeps how the contour ran, 1 for growing rows. From (10, 8) to
    // (4, 2) gives startRow 2, x 4, endRow 8, endX 10, direction 0 and slope -6 / -6 = 1.
    if (y0 == y1) return nullptr;
    RasterEdge* e = Pool().Alloc();
    e->value = value;
    if (y1 < y0) {
        e->endRow = y0;
        e->endX = x0;
        e->direction = 0;
        e->x = static_cast<float>(x1);
        e->startRow = y1;
    } else {
        e->endRow = y1;
        e->endX = x1;
        e->direction = 1;
        e->x = static_cast<float>(x0);
        e->startRow = y0;
    }
    e->slope = static_cast<float>(static_cast<long double>(x1 - x0) / static_cast<long double>(y1 - y0));
    e->startX = e->x;
    e->row = e->startRow;
    table->edges.push_back(e);
    table->sorted = false;
    return e;
}

RasterEdge* CPolygonRasterizer::MakeEdgeF(float x0, float y0, float x1, float y1, int value, RasterEdgeTable* table)
{
    // An edge with a non-finite end cannot be placed; it is dropped.
    if (!raster_math::Finite(x0, y0) || !raster_math::Finite(x1, y1)) return nullptr;
    return MakeEdge(TruncHalf(x0), TruncHalf(y0), TruncHalf(x1), TruncHalf(y1), value, table);
}

void CPolygonRasterizer::FreeEdgeTable(RasterEdgeTable* table)
{
    if (!table) return;
    // Only the edges from the cursor on go back to the pool; those before it are left alone.
    if (m_pool)
        for (size_t i = table->cursor; i < table->edges.size(); ++i)
            if (table->edges[i]) m_pool->Free(table->edges[i]);
    delete table;
}

// dx and dy are the second difference p0 + p2 - 2 * control. A quarter of it is the gap between
// the middles of chord and curve, so it serves as flatness test, as step to the split point and as
// second difference of each half. Ends (0, 0) and (8, 0) with control (4, 4) give dy = -8: ay runs
// -2, -0.5, -0.125, and the curve ends as four pieces.
void CPolygonRasterizer::FlattenQuadraticEdges(float p0x, float p0y, float p2x, float p2y, float dx, float dy,
                                               int value, RasterEdgeTable* table, int* maxY, int* minY, int depth)
{
    float ax = dx / 4, ay = dy / 4;
    if ((std::fabs(ax) > 0.2f || std::fabs(ay) > 0.2f) && depth < kMaxDepth) {
        float mx = (p0x + p2x) / 2 - ax, my = (p0y + p2y) / 2 - ay;
        FlattenQuadraticEdges(p0x, p0y, mx, my, ax, ay, value, table, maxY, minY, depth + 1);
        FlattenQuadraticEdges(mx, my, p2x, p2y, ax, ay, value, table, maxY, minY, depth + 1);
        return;
    }
    int y0 = TruncHalf(p0y), y2 = TruncHalf(p2y);
    // minY is not tested on its own: pass both pointers or neither.
    if (maxY) {
        *maxY = std::max({*maxY, y0, y2});
        *minY = std::min({*minY, y0, y2});
    }
    MakeEdgeF(p0x, p0y, p2x, p2y, value, table);
}

// Returns a table to be released through FreeEdgeTable, empty rather than null for a bad index or
// an empty contour. Each edge carries the contour's index as its value, which ClassifyRow relies
// on. No closing edge is added, so the last point has to meet the start.
RasterEdgeTable* CPolygonRasterizer::BuildEdges(int contour, int rows)
{
    (void)rows;
    auto* table = new RasterEdgeTable;
    if (contour < 0 || contour >= m_contours.GetSize()) return table;
    CGlyphOutline& c = m_contours[contour];
    if (!BufferSize(c.outline)) return table;
    Pt cur = StartPoint(c.outline);
    int maxY = TruncHalf(cur.y), minY = maxY;
    ForEachRecord(c.outline, [&](const Record& r) {
        if (r.type == kLine) {
            for (int k = 0; k < r.count; ++k) {
                Pt p = r.At(k);
                int t = TruncHalf(p.y);
                maxY = std::max(maxY, t);
                minY = std::min(minY, t);
                MakeEdgeF(cur.x, cur.y, p.x, p.y, contour, table);
                cur = p;
            }
        } else if (r.type == kQSpline && r.count > 0) {
            int m = r.count;
            for (int k = 0; k + 1 < m; ++k) {
                Pt ctl = r.At(k);
                // Two neighbouring controls imply a curve point halfway between them; the last
                // control ends at the record's last point. For C0, C1, P the first piece ends at
                // (C0 + C1) / 2 and the second at P.
                Pt end = k < m - 2 ? Pt{(ctl.x + r.At(k + 1).x) / 2, (ctl.y + r.At(k + 1).y) / 2} : r.At(m - 1);
                int pieceMax = 0, pieceMin = 65536;
                FlattenQuadraticEdges(cur.x, cur.y, end.x, end.y, end.x + cur.x - 2 * ctl.x, end.y + cur.y - 2 * ctl.y,
                                      contour, table, &pieceMax, &pieceMin, 0);
                maxY = std::max(maxY, pieceMax);
                minY = std::min(minY, pieceMin);
                cur = end;
            }
            cur = r.At(m - 1);
        }
    });
    c.midRow = (maxY + minY) / 2;
    return table;
}

// ---------------------------------------------------------------------------------------------
// Orientation

bool CPolygonRasterizer::ClassifyRow(const std::vector<RasterEdge*>& active)
{
    // Tries to settle the orientation of the contours met on one row. Walking the edges from left
    // to right with a running winding, it reaches each unclassified contour at its leftmost edge.
    // False means the row cannot decide; contours settled before that point keep their code.
    if (active.empty()) return true;
    if (active.size() % 2) return false;
    std::vector<RasterEdge*>& edges = m_classifyScratch;
    edges.assign(active.begin(), active.end());
    std::stable_sort(edges.begin(), edges.end(), [](const RasterEdge* a, const RasterEdge* b) {
        double ax = a->X(), bx = b->X();
        return ax != bx ? ax < bx : a->slope < b->slope;
    });
    int winding = 0;
    const size_t n = edges.size();
    for (size_t i = 0; i < n; ++i) {
        const RasterEdge* e = edges[i];
        winding += e->direction == 0 ? 1 : -1;
        int c = e->value;
        if (c < 0 || c >= m_contours.GetSize() || m_contours[c].orientation != 0) continue;
        const RasterEdge* rightmost = nullptr;
        for (size_t j = n; j-- > 0;)
            if (edges[j]->value == c) {
                rightmost = edges[j];
                break;
            }
        // The left and right sides of a simple contour run in opposite directions, so equal ones
        // make this row useless for it. A neighbour at the same x leaves the left-to-right order,
        // and so the winding, uncertain.
        if (rightmost->direction == e->direction) return false;
        if (i > 0 && edges[i - 1]->X() == e->X()) return false;
        if (i + 1 < n && edges[i + 1]->X() == e->X()) return false;
        // The winding already includes this edge. An outer left side with direction 1 makes it -1,
        // code 1; a hole inside starting with direction 0 brings it back to 0, also code 1. A
        // separate contour starting with direction 0 makes it +1, code 2, which disagrees with the
        // first and gets it reversed.
        int expected = ((winding != 0 && e->direction == 1) || (winding == 0 && e->direction == 0)) ? 1 : 2;
        // The first contour settled sets the common code; later ones that differ are turned round
        // to match.
        if (m_orientation == 0)
            m_orientation = expected;
        else if (m_orientation != expected)
            ReverseContour(c);
        m_contours[c].orientation = m_orientation;
        ++m_classifiedCount;
    }
    return true;
}

// Gives the contours one common orientation by a scan that draws nothing and stops once all are
// classified. It returns at once while a code is set or the bounds are inverted.
void CPolygonRasterizer::NormalizeOrientation()
{
    if (m_orientation != 0) return;
    if (m_bounds.left > m_bounds.right || m_bounds.top > m_bounds.bottom) return;
    float a = 0, b = 0;
    if (m_bounds.left <= 0 || m_bounds.top <= 0) {
        // Moves the outline so that its left and top bounds become 1, as scan rows count from 0:
        // left -5 and top 3 give a = -6 and b = 2, a shift of (6, -2). The same a and b move it
        // back at the end.
        a = static_cast<float>(static_cast<double>(m_bounds.left) - 1);
        b = static_cast<float>(static_cast<double>(m_bounds.top) - 1);
        Offset(-a, -b);
    }
    long long rows = 16LL * (static_cast<long long>(m_bounds.bottom) + 1);
    // Contours reaching below the bounds (a fill sets them to the mask) are classified too.
    for (int i = 0; i < m_contours.GetSize(); ++i)
        rows = std::max<long long>(rows, static_cast<long long>(m_contours[i].maxRow) + 2);
    rows = std::clamp<long long>(rows, 0, 1LL << 30);
    m_classifiedCount = 0;
    {
        CRasterScan scan(*this, static_cast<int>(rows));
        scan.Bucket(0, 0);
        scan.EnableFlags();
        // Only classification matters here: no spans, no pairing.
        const int count = m_contours.GetSize();
        scan.RunClassification(static_cast<int>(rows), [&] { return m_classifiedCount >= count; });
    }
    if (a != 0 || b != 0) Offset(a, b);
}

// ---------------------------------------------------------------------------------------------
// Fills

void CPolygonRasterizer::FillCoverageBytes(const RasterTarget& mask, int mode, float bold, float sweepLength,
                                           float sweepAngle, int classify)
{
    ClampFillArgs(bold, sweepLength, sweepAngle);
    if (mode == 0) bold += 0.3f;
    // From here GetBounds reports the mask, not the outline, until the bounds are set again. The
    // orientation scan takes its extent from them.
    m_bounds = {0, 0, mask.width, mask.height};
    if (bold > 0) NormalizeOrientation();
    const int rows = CoverageRows(mask);
    if (rows == 0) return;
    const int width = mask.width;
    CRasterScan scan(*this, rows);
    // Outline units are sixteenths of a pixel, hence the factor 16. Classification during the scan
    // is asked for only while no contour has been classified.
    ArmScan(scan, 16 * bold, 16 * sweepLength, sweepAngle, classify && m_classifiedCount == 0);

    std::vector<int> acc(static_cast<size_t>(width) + 1, 0), diff(static_cast<size_t>(width) + 1, 0);
    SubRowCells cells(width);
    CellRange rowRange;
    const int lastRowEnd = rows - 16;  // pixel rows 0 .. height - 2; the last row keeps its bytes
    std::vector<std::pair<int, int>> spans;
    scan.Run(lastRowEnd, true, [&](int pos) {
        CellRange sub;
        spans.clear();
        // Spans that follow each other without sharing a cell (the usual case) add their
        // coverage directly; others go through the merging of cell intervals.
        bool disjoint = true;
        int lastCell = INT_MIN;
        scan.ForEachSpan([&](int x1, int x2) {
            int c = FloorDiv(x1, 16), e = FloorDiv(x2, 16);
            if (c <= lastCell) disjoint = false;
            lastCell = e;
            spans.emplace_back(x1, x2);
            sub.Add(c, e);
        });
        for (auto [x1, x2] : spans) {
            int c = FloorDiv(x1, 16), e = FloorDiv(x2, 16);
            if (!disjoint) {
                cells.Full(c + 1, e - 1);
                cells.Partial(c, x1 - 16 * c, std::min(16 * c + 15, x2) - 16 * c);
                if (e != c) cells.Partial(e, std::max(16 * e, x1) - 16 * e, x2 - 16 * e);
                continue;
            }
            // A span from 20 to 70 covers cells 1 to 4: cells 2 and 3 add 16 each through diff,
            // cell 1 adds min(31, 70) - 20 = 11 and cell 4 adds 70 - 64 = 6. The range tests drop
            // the parts outside the mask.
            int from = std::max(c + 1, 0), to = std::min(e - 1, width - 1);
            if (from <= to) {
                diff[from] += 16;
                diff[to + 1] -= 16;
            }
            if (c >= 0 && c < width) acc[c] += std::min(16 * c + 15, x2) - x1;
            if (e != c && e >= 0 && e < width) acc[e] += x2 - 16 * e;
        }
        if (!disjoint) cells.End(16, [](int s, int e) { return e - s; }, acc, diff);
        rowRange.Add(sub);
        // The sixteenth sub-row completes a pixel row, so the sums become bytes here. Only cells
        // in the touched range are written; the rest keep what the mask held, so the caller has to
        // prepare the mask.
        if ((pos & 15) == 15) {
            BYTE* out = mask.bits + static_cast<size_t>(pos >> 4) * static_cast<size_t>(width);
            int from, to;
            if (rowRange.Clamp(width, &from, &to)) {
                int full = 0;
                for (int c = from; c <= to; ++c) {
                    full += diff[c];
                    int v = acc[c] + full;
                    // A full cell collects 16 * 16 = 256, one too many for a byte, so the upper
                    // half moves down by one: 256 becomes 255, 128 becomes 127 and 127 stays.
                    if (v > 127) v -= 1;
                    out[c] = static_cast<BYTE>(v >= 256 ? 255 : v);
                    acc[c] = 0;
                    diff[c] = 0;
                }
                // Runs that end at cell to leave their closing entry one past it; left there it
                // would upset the next pixel row.
                diff[to + 1] = 0;
            }
            rowRange = CellRange{};
        }
    });

    if (mode == 2) SharpenMask(mask.bits, width, mask.height);
}

// Like the plain coverage fill, but each sub-sample counts by its place in the disc. Cell c
// collects columns 16c - 8 to 16c + 7, so the disc sits around column 16c and not around the
// middle of the cell.
void CPolygonRasterizer::FillWeightedCoverageBytes(const RasterTarget& mask, float bold, float sweepLength,
                                                   float sweepAngle, int classify)
{
    ClampFillArgs(bold, sweepLength, sweepAngle);
    m_bounds = {0, 0, mask.width, mask.height};
    if (bold > 0) NormalizeOrientation();
    const int rows = CoverageRows(mask);
    if (rows == 0) return;
    const int width = mask.width;
    CRasterScan scan(*this, rows);
    ArmScan(scan, 16 * bold, 16 * sweepLength, sweepAngle, classify && m_classifiedCount == 0);

    const CoverageTables& tables = Tables();
    // Window 0 is sub-rows 0-7; window j >= 1 is 16j - 8 .. 16j + 7 and feeds mask row j, which
    // is written when window j + 1 ends. Windows start while their first sub-row < rows - 16.
    int lastWindow = 0;
    while (16 * (lastWindow + 1) - 8 < rows - 16) ++lastWindow;
    // A mask 4 rows high has 64 sub-rows: windows 1 to 3 start at 8, 24 and 40, all below 48, so
    // lastWindow is 3, endRow is 56 and rows 0 to 2 are written.
    const int endRow = 16 * lastWindow + 8;
    std::vector<int> acc[2], diff[2];
    for (int i = 0; i < 2; ++i) {
        acc[i].assign(static_cast<size_t>(width) + 1, 0);
        diff[i].assign(static_cast<size_t>(width) + 1, 0);
    }
    CellRange windowRange[2];
    // The column runs each window touched: only those are written, not the gaps between
    // separated spans.
    std::vector<std::pair<int, int>> touched[2];
    SubRowCells cells(width);
    std::vector<int> marks(static_cast<size_t>(width) + 1, 0);
    scan.Run(endRow, true, [&](int pos) {
        const int window = pos < 8 ? 0 : (pos + 8) / 16;
        // Window 0 has only eight sub-rows, which use kernel rows 0 to 7 and total 256 of 512, so
        // a fully covered cell in mask row 0 reaches 127.
        const int k = pos < 8 ? pos : (pos + 8) % 16;
        const int slot = window & 1;
        CellRange sub;
        scan.ForEachSpan([&](int x1, int x2) {
            // Windows are 32 columns wide and 16 apart, so each end of a span falls in two of
            // them. For 40 to 100, w is 2 and v is 5: cell 4 is full, cells 2 and 3 take offsets
            // 16-31 and 0-31, cells 5 and 6 take 0-28 and 0-12. A short span adds the same piece
            // twice, which cells.End merges.
            int w = FloorDiv(x1 - 8, 16), v = FloorDiv(x2 - 8, 16);
            cells.Full(w + 2, v - 1);
            for (int c = w; c <= w + 1; ++c) {
                int base = 16 * c - 8;
                cells.Partial(c, x1 - base, std::min(base + 31, x2) - base);
            }
            for (int c = v; c <= v + 1; ++c) {
                int base = 16 * c - 8;
                cells.Partial(c, std::max(base, x1) - base, x2 - base);
            }
            sub.Add(w, v + 1);
            int lo = std::max(w, 0), hi = std::min(v + 1, width - 1);
            if (lo <= hi) touched[slot].push_back({lo, hi});
        });
        cells.End(tables.total[k],
                  [&](int s, int e) { return (s >= 0 && e <= 31 && s <= e) ? tables.range[k][s][e] : 0; }, acc[slot],
                  diff[slot]);
        windowRange[slot].Add(sub);
        const bool windowEnds = window == 0 ? pos == 7 : (pos + 8) % 16 == 15;
        if (!windowEnds || window == 0) return;
        const int done = (window - 1) & 1;
        CellRange range = windowRange[done];
        range.Add(windowRange[slot]);
        BYTE* out = mask.bits + static_cast<size_t>(window - 1) * static_cast<size_t>(width);
        int lo, hi;
        if (range.Clamp(width, &lo, &hi)) {
            for (int i = 0; i < 2; ++i)
                for (auto [a, b] : touched[i]) {
                    ++marks[a];
                    --marks[b + 1];
                }
            int full = 0, mark = 0;
            for (int c = 0; c <= hi; ++c) {
                full += diff[done][c];
                // mark counts the touched runs that cover c; a column under none keeps its old
                // byte.
                mark += marks[c];
                if (c < lo || mark <= 0) continue;
                int v = (acc[done][c] + full) >> 1;
                out[c] = static_cast<BYTE>(v >= 256 ? 255 : (v > 127 ? v - 1 : v));
            }
            std::fill(marks.begin(), marks.end(), 0);
        }
        // The next window has the same parity as the one just written and takes over this slot, so
        // it must start from zero.
        std::fill(acc[done].begin(), acc[done].end(), 0);
        std::fill(diff[done].begin(), diff[done].end(), 0);
        windowRange[done] = CellRange{};
        touched[done].clear();
    });
}

// One scan row per pixel row, so here the outline is measured in whole pixels, not sixteenths.
// Column x2 is included, and overlapping spans do no harm. Unlike the coverage fills, this one
// scans the last row too and does not set the bounds.
void CPolygonRasterizer::FillSolidBytes(const RasterTarget& mask, float bold, float sweepLength, float sweepAngle,
                                        int classify)
{
    ClampFillArgs(bold, sweepLength, sweepAngle);
    if (!mask.bits || mask.width <= 0 || mask.height <= 0) return;
    const int width = mask.width;
    const int rows = mask.height;
    CRasterScan scan(*this, rows);
    ArmScan(scan, bold, sweepLength, sweepAngle, classify && m_classifiedCount == 0);
    scan.Run(rows, false, [&](int pos) {
        BYTE* out = mask.bits + static_cast<size_t>(pos) * static_cast<size_t>(width);
        scan.ForEachSpan([&](int x1, int x2) {
            int from = std::max(x1, 0), to = std::min(x2, width - 1);
            if (from <= to) std::memset(out + from, 255, static_cast<size_t>(to - from + 1));
        });
    });
}

// Takes 15 times the pixel less its eight neighbours, divided by 7. An even area keeps its value,
// (1500 - 800) / 7 = 100, while a lone 100 among zeros rises to 214. Pixels outside the mask count
// as 0. It works in place, so the neighbours above and to the left are already sharpened and the
// scan order is part of the result.
void CPolygonRasterizer::SharpenMask(BYTE* bytes, int width, int height)
{
    if (!bytes || width <= 0 || height <= 0) return;
    auto at = [&](int x, int y) -> int {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return bytes[static_cast<size_t>(y) * width + x];
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int s = 15 * at(x, y);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (dx || dy) s -= at(x + dx, y + dy);
            bytes[static_cast<size_t>(y) * width + x] = static_cast<BYTE>(std::clamp(s / 7, 0, 255));
        }
    }
}

// Range-checked table access: SumKernelRow(4, 2, 5) is 10, and a bad index or b > c gives 0.
int CPolygonRasterizer::SumKernelRow(int a, int b, int c)
{
    if (a < 0 || a > 31 || b < 0 || c > 31 || b > c) return 0;
    return Tables().range[a][b][c];
}

namespace {

// Draws the quadratic (a, c, b), already in device pixels, as straight pieces: halved until a
// quarter of its second difference is at most 0.2 in both coordinates. The depth is bounded so
// that points from a damaged file cannot recurse without end.
void DrawQuadraticPieces(CDC* dc, outline_buffer::Pt a, outline_buffer::Pt c, outline_buffer::Pt b, int depth)
{
    const float ddx = (a.x - 2 * c.x + b.x) * 0.25f;
    const float ddy = (a.y - 2 * c.y + b.y) * 0.25f;
    // Written as a negated comparison so that NaN differences count as flat and end the recursion.
    // LineTo goes on from the device's current position, so that has to be at a already and the
    // first half must be drawn first.
    if (depth >= 16 || !(std::fabs(ddx) > 0.2f || std::fabs(ddy) > 0.2f)) {
        dc->LineTo(static_cast<int>(std::lround(b.x)), static_cast<int>(std::lround(b.y)));
        return;
    }
    const outline_buffer::Pt ac{(a.x + c.x) * 0.5f, (a.y + c.y) * 0.5f};
    const outline_buffer::Pt cb{(c.x + b.x) * 0.5f, (c.y + b.y) * 0.5f};
    const outline_buffer::Pt mid{(ac.x + cb.x) * 0.5f, (ac.y + cb.y) * 0.5f};
    DrawQuadraticPieces(dc, a, ac, mid, depth + 1);
    DrawQuadraticPieces(dc, mid, cb, b, depth + 1);
}

}  // namespace

// Outline units are sixteenths, so at zoom 2 the coordinate 40 lands 5 pixels from the origin.
// Line ends are truncated, curve pieces rounded to the nearest pixel. No closing line is drawn;
// the records have to return to the start.
void CPolygonRasterizer::DrawToDC(CDC* dc, POINT origin, float zoom) const
{
    if (!dc) return;
    using outline_buffer::Pt;
    const float k = zoom / 16.0f;
    auto toDevice = [&](Pt p) { return Pt{p.x * k + origin.x, p.y * k + origin.y}; };
    auto truncated = [&](Pt p) {
        return POINT{static_cast<LONG>(std::trunc(p.x * k)) + origin.x, static_cast<LONG>(std::trunc(p.y * k)) + origin.y};
    };
    for (int i = 0; i < m_contours.GetSize(); ++i) {
        const BYTE* buf = m_contours.GetAt(i).outline;
        if (outline_buffer::BufferSize(buf) == 0) continue;
        Pt current = outline_buffer::StartPoint(buf);
        const POINT start = truncated(current);
        dc->MoveTo(start.x, start.y);
        outline_buffer::ForEachRecord(buf, [&](const outline_buffer::Record& r) {
            if (r.type == outline_buffer::kQSpline) {
                // Control points with implied on-curve midpoints; the last point is on the curve.
                for (int j = 0; j + 1 < r.count; ++j) {
                    const Pt c = r.At(j);
                    const Pt next = j + 2 < r.count ? Pt{(c.x + r.At(j + 1).x) * 0.5f, (c.y + r.At(j + 1).y) * 0.5f}
                                                    : r.At(j + 1);
                    DrawQuadraticPieces(dc, toDevice(current), toDevice(c), toDevice(next), 0);
                    current = next;
                }
            } else {
                // Any type other than kQSpline is drawn as lines here, while BuildEdges skips
                // types it does not know.
                for (int j = 0; j < r.count; ++j) {
                    current = r.At(j);
                    const POINT p = truncated(current);
                    dc->LineTo(p.x, p.y);
                }
            }
        });
    }
}
