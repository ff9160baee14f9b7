#pragma once

// A uniform grid of cells over a rectangle that remembers, for each cell, the segments passing
// within a margin of it, so that a question such as "does this segment touch any stored one"
// looks only at the segments near it instead of at all of them. Segments are named by the
// caller's ids; a segment is stored and removed by its end points, which must be the same both
// times. Every stored segment that comes within the margin of a query segment is offered to
// the query, each once; others may be offered too.

#include "geometry/FPoint.h"

#include <cstdint>
#include <vector>

class CSegmentBuckets {
public:
    // About `cellCount` cells over the rectangle of the two corners; the margin is how near a
    // segment must come to a cell to be stored there (and to be offered to a query). False,
    // leaving the grid unusable, when a coordinate is not finite.
    bool Reset(const CFPoint& low, const CFPoint& high, int cellCount, float margin);
    bool IsReady() const { return m_columns > 0; }

    void Insert(int32_t id, const CFPoint& a, const CFPoint& b);
    void Remove(int32_t id, const CFPoint& a, const CFPoint& b);
    // Calls test(id) for the stored segments near the segment from a to b, each once, until it
    // answers true; returns whether one did.
    template <class Test>
    bool AnyNear(const CFPoint& a, const CFPoint& b, Test test) const
    {
        NextQuery();
        CellsNear(a, b, m_scratch);
        for (int32_t c : m_scratch)
            for (int32_t id : m_cells[static_cast<size_t>(c)]) {
                uint32_t& seen = m_seen[static_cast<size_t>(id)];
                if (seen == m_query) continue;
                seen = m_query;
                if (test(id)) return true;
            }
        return false;
    }

private:
    // The cells within the margin of the segment, row-major indices.
    void CellsNear(const CFPoint& a, const CFPoint& b, std::vector<int32_t>& out) const;
    int Column(double x) const;
    int Row(double y) const;
    void NextQuery() const;

    double m_left = 0.0, m_top = 0.0;
    double m_cellWidth = 1.0, m_cellHeight = 1.0;
    double m_margin = 0.0;
    int m_columns = 0, m_rows = 0;
    std::vector<std::vector<int32_t>> m_cells;
    // The last query that offered each id, so that a segment in several cells is offered once.
    mutable std::vector<uint32_t> m_seen;
    mutable std::vector<int32_t> m_scratch;
    mutable uint32_t m_query = 0;
};
