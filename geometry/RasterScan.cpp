#include "geometry/RasterScan.h"

#include <algorithm>

namespace {

int ClampRow(long long v)
{
    constexpr long long kLimit = 1LL << 30;
    return static_cast<int>(std::clamp(v, -kLimit, kLimit));
}

bool ByXThenSlope(const RasterEdge* a, const RasterEdge* b)
{
    double ax = a->X(), bx = b->X();
    if (ax != bx) return ax < bx;
    return a->slope < b->slope;
}

}  // namespace

CRasterScan::~CRasterScan()
{
    CEdgePool& pool = m_r.Pool();
    for (RasterEdge* e : m_active) pool.Free(e);
    for (ActiveContour& c : m_contours) m_r.FreeEdgeTable(c.table);
}

void CRasterScan::Bucket(int bold, int shift)
{
    if (bold < 0) bold = 0;
    const CGlyphOutlineArray& contours = m_r.m_contours;
    m_buckets.clear();
    m_buckets.reserve(static_cast<size_t>(contours.GetSize()));
    for (int i = 0; i < contours.GetSize(); ++i) {
        const CGlyphOutline& c = contours[i];
        long long row = static_cast<long long>(c.minRow) - bold + std::min(shift, 0) - 1;
        long long end = static_cast<long long>(c.maxRow) + std::max(shift, 0) + bold + 1;
        m_buckets.push_back({ClampRow(row), i, ClampRow(end)});
    }
    // Contours of one row are activated highest index first, as a front-pushed list would be.
    std::sort(m_buckets.begin(), m_buckets.end(), [](const Start& a, const Start& b) {
        return a.row != b.row ? a.row < b.row : a.contour > b.contour;
    });
    m_nextBucket = 0;
}

RasterEdgeTable* CRasterScan::BuildTable(int contour, int pos)
{
    RasterEdgeTable* t = nullptr;
    switch (m_builder) {
    case kBoldSwept:
        t = m_r.BuildBoldSweptEdges(contour, m_rows, m_bold, m_sweepLength, m_sweepAngle, &m_pieceCounter);
        break;
    case kBold: t = m_r.BuildBoldEdges(contour, m_rows, m_bold); break;
    case kSwept: t = m_r.BuildSweptEdges(contour, m_rows, m_sweepLength, m_sweepAngle, &m_pieceCounter); break;
    case kPlain:
        t = m_r.BuildEdges(contour, m_rows);
        if (m_flagsOn) SetFlag(m_r.m_contours[contour].midRow);
        break;
    }
    if (!t->sorted) {
        std::stable_sort(t->edges.begin(), t->edges.end(),
                         [](const RasterEdge* a, const RasterEdge* b) { return a->startRow < b->startRow; });
        t->sorted = true;
    }
    // Edges filed under rows the scan has already passed never enter it.
    CEdgePool& pool = m_r.Pool();
    while (t->cursor < t->edges.size() && t->edges[t->cursor]->startRow < pos) {
        pool.Free(t->edges[t->cursor]);
        t->edges[t->cursor++] = nullptr;
    }
    return t;
}

void CRasterScan::ActivateContours(int pos)
{
    while (m_nextBucket < m_buckets.size() && m_buckets[m_nextBucket].row <= pos) {
        const Start& s = m_buckets[m_nextBucket++];
        if (s.row < pos) continue;  // cannot happen in a scan that starts at the first row
        RasterEdgeTable* t = BuildTable(s.contour, pos);
        m_contours.push_back({s.contour, s.endRow, t});
    }
}

bool CRasterScan::InsertEdges(int pos)
{
    // Each contour pushes its row's edges on the front of the list in turn, newest contour
    // first, so the oldest contour's edges end up in front, each group in the order made.
    m_scratch.clear();
    CEdgePool& pool = m_r.Pool();
    for (ActiveContour& c : m_contours) {
        RasterEdgeTable* t = c.table;
        while (t->cursor < t->edges.size() && t->edges[t->cursor]->startRow <= pos) {
            RasterEdge* e = t->edges[t->cursor];
            t->edges[t->cursor++] = nullptr;
            if (e->startRow < pos)
                pool.Free(e);
            else
                m_scratch.push_back(e);
        }
    }
    if (m_scratch.empty()) return false;
    m_scratch.insert(m_scratch.end(), m_active.begin(), m_active.end());
    m_active.swap(m_scratch);
    return true;
}

void CRasterScan::SortAndPair(std::vector<RasterEdge*>& edges, std::vector<RasterEdge*>& out)
{
    if (edges.size() % 2) {
        CEdgePool& pool = m_r.Pool();
        for (RasterEdge* e : edges) pool.Free(e);
        edges.clear();
        return;
    }
    std::stable_sort(edges.begin(), edges.end(), ByXThenSlope);
    // Each edge not yet taken pairs with the nearest later untaken edge of the other direction,
    // else with the nearest later untaken edge. Everything before the current edge is taken by
    // then, so both are the first untaken entries of per-direction queues.
    const size_t n = edges.size();
    m_taken.assign(n, 0);
    m_queue[0].clear();
    m_queue[1].clear();
    for (size_t i = 0; i < n; ++i) m_queue[edges[i]->direction ? 1 : 0].push_back(i);
    size_t head[2] = {0, 0};
    auto first = [&](int d) -> size_t {
        while (head[d] < m_queue[d].size() && m_taken[m_queue[d][head[d]]]) ++head[d];
        return head[d] < m_queue[d].size() ? m_queue[d][head[d]] : n;
    };
    for (size_t i = 0; i < n; ++i) {
        if (m_taken[i]) continue;
        m_taken[i] = 1;
        const int d = edges[i]->direction ? 1 : 0;
        size_t partner = first(1 - d);
        if (partner == n) partner = first(d);
        out.push_back(edges[i]);
        if (partner < n) {
            m_taken[partner] = 1;
            out.push_back(edges[partner]);
        }
    }
}

void CRasterScan::Order(bool changed)
{
    if (!changed && !m_resort) return;
    m_resort = false;
    std::vector<RasterEdge*>& out = m_ordered;
    out.clear();
    if (!m_sweepPairing) {
        SortAndPair(m_active, out);
        m_active.swap(out);
        return;
    }
    m_scratch.clear();
    m_scratch2.clear();
    for (RasterEdge* e : m_active) (e->value < 0 ? m_scratch : m_scratch2).push_back(e);
    SortAndPair(m_scratch, out);
    // Swept pieces pair by identity: in list order, each edge with the next one of the same
    // piece. Each pair goes in front of the pairs found before it.
    std::vector<RasterEdge*>& identity = m_identity;
    identity.clear();
    const size_t n = m_scratch2.size();
    std::vector<size_t>& order = m_queue[0];
    order.resize(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return m_scratch2[a]->value < m_scratch2[b]->value; });
    std::vector<std::pair<size_t, size_t>> pairs;
    CEdgePool& pool = m_r.Pool();
    for (size_t k = 0; k < n;) {
        size_t end = k;
        while (end < n && m_scratch2[order[end]]->value == m_scratch2[order[k]]->value) ++end;
        for (; k + 1 < end; k += 2) pairs.emplace_back(order[k], order[k + 1]);
        if (k < end) pool.Free(m_scratch2[order[k++]]);  // no partner: it cannot bound a span
    }
    std::sort(pairs.begin(), pairs.end());
    for (auto [i, j] : pairs) {
        RasterEdge* a = m_scratch2[i];
        RasterEdge* b = m_scratch2[j];
        if (ByXThenSlope(b, a)) std::swap(a, b);
        identity.push_back(b);
        identity.push_back(a);
    }
    std::reverse(identity.begin(), identity.end());
    out.insert(out.end(), identity.begin(), identity.end());
    m_active.swap(out);
}

void CRasterScan::Classify(int pos)
{
    if (!FlagSet(pos)) return;
    if (m_r.ClassifyRow(m_active)) {
        m_failedRows = 0;
        return;
    }
    // An ambiguous row hands its flag to the next one. A contour that stays ambiguous this long
    // (every row of a glyph-sized contour has been tried many times over) stays unclassified,
    // so that a damaged contour of millions of rows cannot keep the scan busy.
    if (pos < m_rows - 1 && ++m_failedRows < kMaxFailedRows) SetFlag(pos + 1);
}

void CRasterScan::Advance(int pos)
{
    CEdgePool& pool = m_r.Pool();
    size_t w = 0;
    for (RasterEdge* e : m_active) {
        if (e->endRow <= pos + 1) {
            pool.Free(e);
            m_resort = true;
        } else {
            e->MoveTo(pos + 1);
            m_active[w++] = e;
        }
    }
    m_active.resize(w);
    size_t k = 0;
    for (ActiveContour& c : m_contours) {
        if (c.endRow <= pos + 1)
            m_r.FreeEdgeTable(c.table);
        else
            m_contours[k++] = c;
    }
    m_contours.resize(k);
    if (!m_flags.empty()) m_flags.erase(m_flags.begin(), m_flags.upper_bound(pos));
}

long long CRasterScan::NextEventRow(int from) const
{
    long long next = LLONG_MAX;
    if (m_nextBucket < m_buckets.size()) next = m_buckets[m_nextBucket].row;
    for (const ActiveContour& c : m_contours) {
        next = std::min<long long>(next, c.endRow - 1);
        const RasterEdgeTable* t = c.table;
        if (t->cursor < t->edges.size()) next = std::min<long long>(next, t->edges[t->cursor]->startRow);
    }
    for (const RasterEdge* e : m_active) next = std::min<long long>(next, e->endRow - 1);
    auto f = m_flags.lower_bound(from);
    if (f != m_flags.end()) next = std::min<long long>(next, *f);
    return std::max<long long>(next, from);
}

void CRasterScan::Skip(int n)
{
    for (RasterEdge* e : m_active) e->MoveTo(e->row + n);
}

void CRasterScan::FastForwardTo(int target)
{
    CEdgePool& pool = m_r.Pool();
    while (m_nextBucket < m_buckets.size() && m_buckets[m_nextBucket].row < target) {
        const Start& start = m_buckets[m_nextBucket++];
        m_contours.push_back({start.contour, start.endRow, BuildTable(start.contour, start.row)});
    }
    struct Entered {
        int startRow;
        size_t contour;
        size_t position;
        RasterEdge* edge;
    };
    std::vector<Entered> entered;
    for (size_t c = 0; c < m_contours.size(); ++c) {
        RasterEdgeTable* t = m_contours[c].table;
        const int until = std::min(target, m_contours[c].endRow);
        while (t->cursor < t->edges.size() && t->edges[t->cursor]->startRow < until) {
            RasterEdge* e = t->edges[t->cursor];
            t->edges[t->cursor] = nullptr;
            entered.push_back({e->startRow, c, t->cursor++, e});
        }
    }
    // Later rows are pushed in front; within a row, the oldest contour's edges, in the order made.
    std::sort(entered.begin(), entered.end(), [](const Entered& a, const Entered& b) {
        if (a.startRow != b.startRow) return a.startRow > b.startRow;
        if (a.contour != b.contour) return a.contour < b.contour;
        return a.position < b.position;
    });
    m_scratch.clear();
    for (const Entered& e : entered) m_scratch.push_back(e.edge);
    m_scratch.insert(m_scratch.end(), m_active.begin(), m_active.end());
    m_active.clear();
    for (RasterEdge* e : m_scratch) {
        if (e->endRow <= target) {
            pool.Free(e);
        } else {
            e->MoveTo(target);
            m_active.push_back(e);
        }
    }
    size_t k = 0;
    for (ActiveContour& c : m_contours) {
        if (c.endRow <= target)
            m_r.FreeEdgeTable(c.table);
        else
            m_contours[k++] = c;
    }
    m_contours.resize(k);
    m_resort = true;
}
