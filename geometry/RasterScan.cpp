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
    m_taken.assign(edges.size(), 0);
    for (size_t i = 0; i < edges.size(); ++i) {
        if (m_taken[i]) continue;
        size_t partner = edges.size(), any = edges.size();
        for (size_t j = i + 1; j < edges.size(); ++j) {
            if (m_taken[j]) continue;
            if (any == edges.size()) any = j;
            if (edges[j]->direction != edges[i]->direction) {
                partner = j;
                break;
            }
        }
        if (partner == edges.size()) partner = any;
        m_taken[i] = 1;
        out.push_back(edges[i]);
        if (partner < edges.size()) {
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
    // Swept pieces pair by identity; each pair goes in front of the pairs found before it.
    std::vector<RasterEdge*>& identity = m_identity;
    identity.clear();
    m_taken.assign(m_scratch2.size(), 0);
    CEdgePool& pool = m_r.Pool();
    for (size_t i = 0; i < m_scratch2.size(); ++i) {
        if (m_taken[i]) continue;
        m_taken[i] = 1;
        size_t j = i + 1;
        while (j < m_scratch2.size() && (m_taken[j] || m_scratch2[j]->value != m_scratch2[i]->value)) ++j;
        if (j == m_scratch2.size()) {
            pool.Free(m_scratch2[i]);  // no partner: it cannot bound a span
            continue;
        }
        m_taken[j] = 1;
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
    m_flags.erase(m_flags.begin(), m_flags.upper_bound(pos));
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
