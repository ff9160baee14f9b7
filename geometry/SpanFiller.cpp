/*
 * Turns polygons into rows of pixels, and pixel regions back into polygons. Polygon corners become
 * sloped edges, and one row-by-row scan hands each pair of edge crossings to a callback that
 * either writes 255 into a mask or records a span. The tracer goes both ways: it follows a
 * boundary into a corner polygon, then converts that polygon to spans to flip the pixels it
 * encloses. The edge list belongs to a single call and is used up by the scan, which moves each
 * edge's x along as it goes.
 */
#include "geometry/SpanFiller.h"

#include "geometry/MaskImage.h"
#include "geometry/RasterMath.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Stores the edge running downwards. Its original direction is dropped, because even-odd filling
// only counts crossings.
void AddEdge(std::vector<SpanEdge>& edges, long long x0, long long y0, long long x1, long long y1)
{
    // A horizontal edge adds no crossing to pair up and would divide by zero in the step below.
    if (y0 == y1) return;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    SpanEdge e;
    e.top = static_cast<int>(y0);
    e.bottom = static_cast<int>(y1);
    e.x = x0 * 256;
    // The division drops the remainder: from (0, 0) to (1, 3) the step is 256 / 3 = 85, so x
    // stands at 170 in row 2.
    e.step = ((x1 - x0) * 256) / (y1 - y0);
    edges.push_back(e);
}

// The shared scan: rows from the smallest top to the largest bottom, clipped to [rowFrom, rowTo];
// fn(y, s, e) receives every pair's span start (rounded up) and end (rounded down).
template <class Fn>
void ScanEdges(std::vector<SpanEdge>& edges, long long rowFrom, long long rowTo, Fn&& fn)
{
    if (edges.size() < 2) return;
    std::stable_sort(edges.begin(), edges.end(), [](const SpanEdge& a, const SpanEdge& b) { return a.top < b.top; });
    int maxY = edges[0].bottom;
    for (const SpanEdge& e : edges) maxY = std::max(maxY, e.bottom);
    long long y = std::max<long long>(edges[0].top, rowFrom);
    long long last = std::min<long long>(maxY, rowTo);
    // These point into edges, so that vector must not grow or be sorted again during the scan.
    std::vector<SpanEdge*> active;
    size_t next = 0;
    // Rows above the first one scanned: edges already running there start at their x for it
    // (the fixed-point sums are exact, so stepping them one row at a time would give the same).
    while (next < edges.size() && edges[next].top < y) {
        SpanEdge& e = edges[next++];
        if (e.bottom > y) {
            e.x += e.step * (y - e.top);
            active.push_back(&e);
        }
    }
    for (; y <= last; ++y) {
        while (next < edges.size() && edges[next].top == y) active.push_back(&edges[next++]);
        // Sorted again on each row, since edges may cross between rows and the pairing below
        // relies on left-to-right order.
        std::sort(active.begin(), active.end(), [](const SpanEdge* a, const SpanEdge* b) { return a->x < b->x; });
        for (size_t i = 0; i + 1 < active.size(); i += 2) {
            // Crossings at 640 and 1152 (2.5 and 4.5) give s = 3 and e = 4. Two crossings inside
            // one pixel can give e = s - 1, which each callback handles in its own way.
            long long s = (active[i]->x + 255) >> 8;
            long long e = active[i + 1]->x >> 8;
            fn(static_cast<int>(y), s, e);
        }
        // An edge leaves after row bottom - 1, so where one edge ends and the next begins at a
        // shared corner, the row sees one crossing and not two.
        size_t w = 0;
        for (SpanEdge* e : active)
            if (e->bottom != y + 1) {
                e->x += e->step;
                active[w++] = e;
            }
        active.resize(w);
    }
}

}  // namespace

void FillPolygonsToBytes(const std::vector<const CFPointArray*>& polygons, BYTE* bytes, int width, int height,
                         int originX, int originY)
{
    if (!bytes || width <= 0 || height <= 0) return;
    std::memset(bytes, 0, static_cast<size_t>(width) * static_cast<size_t>(height));
    std::vector<SpanEdge> edges;
    for (const CFPointArray* poly : polygons) {
        if (!poly) continue;
        const int n = poly->GetSize();
        for (int i = 0; i < n; ++i) {
            const CFPoint& a = (*poly)[i];
            // The modulo joins the last point to the first, so polygons need no repeated closing
            // point.
            const CFPoint& b = (*poly)[(i + 1) % n];
            AddEdge(edges, static_cast<long long>(raster_math::Trunc(a.x)) - originX,
                    static_cast<long long>(raster_math::Trunc(a.y)) - originY,
                    static_cast<long long>(raster_math::Trunc(b.x)) - originX,
                    static_cast<long long>(raster_math::Trunc(b.y)) - originY);
        }
    }
    ScanEdges(edges, 0, height - 1, [&](int y, long long s, long long e) {
        // Crossings that fall within one pixel still mark one: both at 640 give s = 3 and e = 2,
        // so e becomes 4 and pixel 3 is set. Equal s and e leave the row empty.
        if (e < s) e = s + 1;
        long long from = std::max<long long>(s, 0), to = std::min<long long>(e, width);
        if (from < to) std::memset(bytes + static_cast<size_t>(y) * width + from, 255, static_cast<size_t>(to - from));
    });
}

void FillPolygonsToMask(const std::vector<const CFPointArray*>& polygons, CMaskImage* mask)
{
    if (!mask) return;
    FillPolygonsToBytes(polygons, mask->bits, mask->width, mask->height, mask->x, mask->y);
}

void PolygonToSpans(const CPointArray& polygon, CSpanList* spans)
{
    if (!spans) return;
    std::vector<SpanEdge> edges;
    const int n = polygon.GetSize();
    for (int i = 0; i < n; ++i) {
        const POINT& a = polygon[i];
        const POINT& b = polygon[(i + 1) % n];
        AddEdge(edges, a.x, a.y, b.x, b.y);
    }
    // These limits let every row through. Lengths of 0 and -1 are recorded too, so readers of the
    // list must treat them as empty.
    ScanEdges(edges, LLONG_MIN, LLONG_MAX, [&](int y, long long s, long long e) {
        auto span = std::make_unique<MaskSpan>();
        span->x = static_cast<int>(s);
        span->y = y;
        span->length = static_cast<int>(e - s);
        spans->push_back(std::move(span));
    });
}

int TraceMaskOutlines(BYTE* bytes, int width, int height, std::vector<std::unique_ptr<CPointArray>>& outlines)
{
    if (!bytes || width <= 0 || height <= 0) return 1;
    auto set = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height && bytes[static_cast<size_t>(y) * width + x] != 0;
    };
    // A boundary has at most one step per corner edge of the mask.
    const long long maxSteps = 4LL * (width + 1) * (height + 1) + 4;
    for (int i = 0; i < height; ++i) {
        for (int b = 0; b < width; ++b) {
            if (!set(b, i)) continue;
            CPointArray polygon;
            // The walk starts at the pixel's upper left corner, heading up. Pixels earlier in scan
            // order are all 0 by now, so the first turn goes right.
            int x = b, y = i, dx = 0, dy = -1;
            for (long long steps = 0; steps < maxSteps; ++steps) {
                polygon.Add(POINT{x, y});
                // The two pixels ahead, left and right of the heading: going up from (5, 5) they
                // are (4, 4) and (5, 4).
                int lx = x + (dx + dy + 2) / 2 - 1, ly = y + (dy - dx + 2) / 2 - 1;
                int rx = x + (dx - dy + 2) / 2 - 1, ry = y + (dx + dy + 2) / 2 - 1;
                int ndx, ndy;
                // Testing the left pixel first joins pixels that touch only at a corner into one
                // outline. The three turns together keep the region on the right-hand side of the
                // walk.
                if (set(lx, ly)) {
                    ndx = dy;
                    ndy = -dx;
                } else if (set(rx, ry)) {
                    ndx = dx;
                    ndy = dy;
                } else {
                    ndx = -dy;
                    ndy = dx;
                }
                dx = ndx;
                dy = ndy;
                x += dx;
                y += dy;
                if (x == b && y == i) break;
            }
            // Toggling the enclosed pixels removes the region and turns its holes into regions.
            CSpanList spans;
            // The walk follows pixel edges in unit steps, so the spans are exact: a single pixel
            // at (2, 3) gives four corners and the one span x = 2, y = 3, length = 1.
            PolygonToSpans(polygon, &spans);
            for (const auto& s : spans) {
                if (s->y < 0 || s->y >= height) continue;
                int from = std::max(s->x, 0), to = std::min(s->x + s->length, width);
                BYTE* row = bytes + static_cast<size_t>(s->y) * width;
                for (int c = from; c < to; ++c) row[c] = row[c] == 0 ? 255 : 0;
            }
            if (polygon.GetSize() > 0) outlines.push_back(std::make_unique<CPointArray>(polygon));
        }
    }
    if (!outlines.empty() && outlines[0]) std::reverse(outlines[0]->begin(), outlines[0]->end());
    return 1;
}

// Works on the mask's own bits, which are used up by the tracing. Corners are relative to the
// buffer; the mask's x and y are not added.
void TraceMaskImageOutlines(CMaskImage* mask, std::vector<std::unique_ptr<CPointArray>>& outlines)
{
    if (!mask) return;
    TraceMaskOutlines(mask->bits, mask->width, mask->height, outlines);
}
