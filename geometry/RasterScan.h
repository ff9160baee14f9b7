#pragma once

// The scan shared by the fills and the orientation pass: contours are activated at their start
// rows, their edge tables built, edges enter an active list, are ordered and paired into spans,
// advanced and retired. Rows may start above row 0 (contours reaching past the mask's top); the
// callers only use rows that exist, and stretches where nothing changes are skipped.

#include "geometry/PolygonRasterizer.h"
#include "geometry/RasterMath.h"

#include <algorithm>
#include <climits>
#include <vector>

// Recycles edges during one rasterizer's fills.
class CEdgePool {
public:
    RasterEdge* Alloc()
    {
        if (m_free) {
            RasterEdge* e = m_free;
            m_free = e->next;
            *e = RasterEdge{};
            return e;
        }
        if (m_blocks.empty() || m_used == kBlock) {
            m_blocks.push_back(std::make_unique<RasterEdge[]>(kBlock));
            m_used = 0;
        }
        return &m_blocks.back()[m_used++];
    }
    void Free(RasterEdge* e)
    {
        e->next = m_free;
        m_free = e;
    }

private:
    static constexpr size_t kBlock = 1024;
    std::vector<std::unique_ptr<RasterEdge[]>> m_blocks;
    size_t m_used = 0;
    RasterEdge* m_free = nullptr;
};

class CRasterScan {
public:
    enum Builder { kPlain, kBold, kSwept, kBoldSwept };

    CRasterScan(CPolygonRasterizer& r, int rows) : m_r(r), m_rows(rows) {}
    ~CRasterScan();

    // Files every contour under its start row (BucketContours).
    void Bucket(int bold, int shift);
    void SetBuilder(Builder b, int bold, int sweepLength, int sweepAngle)
    {
        m_builder = b;
        m_bold = bold;
        m_sweepLength = sweepLength;
        m_sweepAngle = sweepAngle;
    }
    void SetSweepPairing(bool on) { m_sweepPairing = on; }
    // Flag rows drive the orientation classification of plain contours.
    void EnableFlags() { m_flagsOn = true; }
    bool FlagsOn() const { return m_flagsOn; }
    bool FlagSet(int row) const { return m_flags.count(row) != 0; }
    void SetFlag(int row) { m_flags.insert(row); }

    int FirstRow() const { return m_nextBucket < m_buckets.size() ? m_buckets[m_nextBucket].row : INT_MAX; }

    // Activation and insertion for row pos; returns whether an edge entered.
    bool Activate(int pos)
    {
        ActivateContours(pos);
        return InsertEdges(pos);
    }
    void ActivateContours(int pos);
    bool InsertEdges(int pos);
    // Sorting and pairing when needed (after changes).
    void Order(bool changed);
    // Classification of row pos (with flags).
    void Classify(int pos);
    const std::vector<RasterEdge*>& Active() const { return m_active; }
    template <class Fn>
    void ForEachSpan(Fn&& fn) const;
    // Retires what ends at pos + 1 and advances the rest.
    void Advance(int pos);
    // The first row from `from` on where anything but advancing happens (activation,
    // insertion, the last row of an edge or contour, or a flag).
    long long NextEventRow(int from) const;
    // Advances every active edge by n rows at once.
    void Skip(int n);
    // Everything that happens on the rows before target, at once: contours filed there are
    // activated, their edges enter and leave, and what is still running is advanced to target.
    // The active list is then in the order row-by-row insertion gives, and marked for sorting.
    void FastForwardTo(int target);
    bool Done() const { return m_nextBucket >= m_buckets.size() && m_contours.empty() && m_active.empty(); }
    bool HasWork() const { return !m_contours.empty() || !m_active.empty(); }

    // Runs rows from the first row to endRow - 1; perRow(pos) is called after ordering for every
    // row that exists (pos >= 0), idle ones included when visitIdleRows. Rows above 0 are only
    // scanned, quickly.
    template <class Fn>
    void Run(int endRow, bool visitIdleRows, Fn&& perRow);
    // The orientation pass: no spans, no ordering; stops once stop() holds after an activation.
    template <class Stop>
    void RunClassification(int endRow, Stop&& stop);

private:
    struct Start {
        int row;
        int contour;
        int endRow;
    };
    struct ActiveContour {
        int contour;
        int endRow;
        RasterEdgeTable* table;
    };
    void SortAndPair(std::vector<RasterEdge*>& edges, std::vector<RasterEdge*>& out);
    RasterEdgeTable* BuildTable(int contour, int pos);

    CPolygonRasterizer& m_r;
    int m_rows;
    Builder m_builder = kPlain;
    int m_bold = 0, m_sweepLength = 0, m_sweepAngle = 0, m_pieceCounter = 0;
    bool m_sweepPairing = false;
    bool m_flagsOn = false;
    bool m_resort = true;
    static constexpr int kMaxFailedRows = 1 << 14;
    int m_failedRows = 0;
    std::set<int> m_flags;
    std::vector<Start> m_buckets;
    size_t m_nextBucket = 0;
    std::vector<ActiveContour> m_contours;  // front = most recently activated
    std::vector<RasterEdge*> m_active;
    std::vector<RasterEdge*> m_scratch, m_scratch2, m_ordered, m_identity;
    std::vector<char> m_taken;
    std::vector<size_t> m_queue[2];
};

template <class Fn>
void CRasterScan::ForEachSpan(Fn&& fn) const
{
    for (size_t i = 0; i + 1 < m_active.size(); i += 2) {
        int x1 = raster_math::TruncHalf(m_active[i]->X());
        int x2 = raster_math::TruncHalf(m_active[i + 1]->X());
        if (x1 > x2) std::swap(x1, x2);
        fn(x1, x2);
    }
}

template <class Fn>
void CRasterScan::Run(int endRow, bool visitIdleRows, Fn&& perRow)
{
    long long first = FirstRow();
    long long start = std::min<long long>(first, 0);
    if (!visitIdleRows) start = first;
    if (start >= endRow) {
        if (visitIdleRows)
            for (int pos = 0; pos < endRow; ++pos) perRow(pos);
        return;
    }
    int pos = static_cast<int>(start);
    while (pos < endRow) {
        if (Done() && (m_flags.empty() || *m_flags.rbegin() < pos)) {
            if (visitIdleRows)
                for (pos = std::max(pos, 0); pos < endRow; ++pos) perRow(pos);
            return;
        }
        // Above the mask edges are only activated, advanced and retired: the scan jumps to the
        // first row that exists in one step, where they are sorted.
        if (pos < 0) {
            pos = std::min(0, endRow);
            FastForwardTo(pos);
            continue;
        }
        // Idle rows nobody looks at pass in one step.
        bool canSkip = !m_resort && !HasWork() && !visitIdleRows;
        if (canSkip) {
            long long target = std::min<long long>(NextEventRow(pos), endRow);
            if (pos < 0) target = std::min<long long>(target, 0);
            if (target > pos) {
                Skip(static_cast<int>(target - pos));
                pos = static_cast<int>(target);
                continue;
            }
        }
        bool changed = Activate(pos);
        Order(changed);
        if (m_flagsOn) Classify(pos);
        perRow(pos);
        Advance(pos);
        ++pos;
    }
}

template <class Stop>
void CRasterScan::RunClassification(int endRow, Stop&& stop)
{
    long long first = FirstRow();
    if (first >= endRow) return;
    int pos = static_cast<int>(first);
    while (pos < endRow) {
        if (Done() && (m_flags.empty() || *m_flags.rbegin() < pos)) return;
        long long target = std::min<long long>(NextEventRow(pos), endRow);
        if (target > pos) {
            Skip(static_cast<int>(target - pos));
            pos = static_cast<int>(target);
            continue;
        }
        ActivateContours(pos);
        if (stop()) return;
        InsertEdges(pos);
        Classify(pos);
        Advance(pos);
        ++pos;
    }
}
