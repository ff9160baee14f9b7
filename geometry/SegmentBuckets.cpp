/*
 * Sorts segments into a uniform grid so that those near a place can be found without going through
 * all of them. Reset lays the grid over a box and drops what was filed; Insert and Remove then
 * work out the cells a segment comes near, through CellsNear, and add or take out its id there.
 * NextQuery numbers the query rounds, against which the per-id marks in m_seen are kept.
 */
#include "geometry/SegmentBuckets.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kMostPerSide = 2048;

int SideCount(double share)
{
    return static_cast<int>(std::clamp(std::lround(share), 1L, static_cast<long>(kMostPerSide)));
}
} // namespace

bool CSegmentBuckets::Reset(const CFPoint& low, const CFPoint& high, int cellCount, float margin)
{
    m_columns = m_rows = 0;
    m_cells.clear();
    m_seen.clear();
    m_query = 0;
    // A value that is not finite leaves the grid without columns, rows or cells.
    for (float v : {low.x, low.y, high.x, high.y, margin})
        if (!std::isfinite(v)) return false;
    const double width = static_cast<double>(high.x) - low.x, height = static_cast<double>(high.y) - low.y;
    const double cells = std::max(cellCount, 1);
    if (width > 0.0 && height > 0.0) {
        // Picks the counts so that cells come out roughly square: 100 cells over 200 x 50 give
        // sqrt(400) = 20 columns and 100 / 20 = 5 rows, each cell 10 x 10.
        m_columns = SideCount(std::sqrt(cells * width / height));
        m_rows = SideCount(cells / m_columns);
    } else {
        // A line of points: the cells run along it.
        m_columns = width > 0.0 ? SideCount(cells) : 1;
        m_rows = height > 0.0 ? SideCount(cells) : 1;
    }
    m_left = low.x;
    m_top = low.y;
    // A side without extent gets size 1, which keeps Column and Row from dividing by zero.
    m_cellWidth = width > 0.0 ? width / m_columns : 1.0;
    m_cellHeight = height > 0.0 ? height / m_rows : 1.0;
    m_margin = std::max(0.0f, margin);
    m_cells.assign(static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows), {});
    return true;
}

int CSegmentBuckets::Column(double x) const
{
    // Clamped before the cast, so points outside the box land in the border cells.
    return static_cast<int>(std::clamp(std::floor((x - m_left) / m_cellWidth), 0.0, static_cast<double>(m_columns - 1)));
}

int CSegmentBuckets::Row(double y) const
{
    return static_cast<int>(std::clamp(std::floor((y - m_top) / m_cellHeight), 0.0, static_cast<double>(m_rows - 1)));
}

void CSegmentBuckets::CellsNear(const CFPoint& a, const CFPoint& b, std::vector<int32_t>& out) const
{
    out.clear();
    if (!IsReady()) return;
    const double ax = a.x, ay = a.y, bx = b.x, by = b.y;
    const double x0 = std::min(ax, bx) - m_margin, x1 = std::max(ax, bx) + m_margin;
    const double y0 = std::min(ay, by) - m_margin, y1 = std::max(ay, by) + m_margin;
    const int first = Column(x0), last = Column(x1);
    // Each column's share of the segment is measured over the column widened a little, so that
    // rounding at the column's edges never leaves out a row the segment reaches.
    const double slack = m_margin + 0.01 * m_cellWidth;
    auto yAt = [&](double x) { return ay + std::clamp((x - ax) / (bx - ax), 0.0, 1.0) * (by - ay); };
    for (int c = first; c <= last; ++c) {
        double low = y0, high = y1;
        if (bx != ax && first != last) {
            // The end columns reach out to x0 and x1 because they also take in what lies beyond
            // the grid. For (0,0) to (30,30) with cells of 10 and no margin, column 1 spans x 9.9
            // to 20.1 and so takes rows 0 to 2.
            const double cx0 = c == first ? x0 : std::max(x0, m_left + c * m_cellWidth - slack);
            const double cx1 = c == last ? x1 : std::min(x1, m_left + (c + 1) * m_cellWidth + slack);
            const double ya = yAt(cx0), yb = yAt(cx1);
            low = std::max(y0, std::min(ya, yb) - m_margin);
            high = std::min(y1, std::max(ya, yb) + m_margin);
        }
        for (int r = Row(low), end = Row(high); r <= end; ++r) out.push_back(r * m_columns + c);
    }
}

void CSegmentBuckets::Insert(int32_t id, const CFPoint& a, const CFPoint& b)
{
    if (!IsReady() || id < 0) return;
    // New ids start with mark 0, a number no query round uses.
    if (static_cast<size_t>(id) >= m_seen.size()) m_seen.resize(static_cast<size_t>(id) + 1, 0);
    CellsNear(a, b, m_scratch);
    for (int32_t c : m_scratch) m_cells[static_cast<size_t>(c)].push_back(id);
}

// The cells are worked out anew, so a and b must be the points given to Insert. One entry per cell
// goes, and the order within a cell is not kept.
void CSegmentBuckets::Remove(int32_t id, const CFPoint& a, const CFPoint& b)
{
    if (!IsReady()) return;
    CellsNear(a, b, m_scratch);
    for (int32_t c : m_scratch) {
        std::vector<int32_t>& cell = m_cells[static_cast<size_t>(c)];
        if (auto it = std::find(cell.begin(), cell.end(), id); it != cell.end()) {
            *it = cell.back();
            cell.pop_back();
        }
    }
}

void CSegmentBuckets::NextQuery() const
{
    // When the counter wraps to 0, old marks could match reused numbers, so all are cleared and
    // counting restarts at 1.
    if (++m_query == 0) {
        std::fill(m_seen.begin(), m_seen.end(), 0u);
        m_query = 1;
    }
}
