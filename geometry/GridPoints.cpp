/*
 * Copies control point grids in depth. Copy construction and assignment both go through SetPoints,
 * and GetPoints hands the caller an array of its own, or a null one with a count of 0.
 */
#include "geometry/GridPoints.h"

#include <algorithm>

CGridPoints::CGridPoints(const CGridPoints& other)
{
    SetPoints(other.points.get(), other.columns, other.rows);
}

CGridPoints& CGridPoints::operator=(const CGridPoints& other)
{
    if (this != &other) SetPoints(other.points.get(), other.columns, other.rows);
    return *this;
}

void CGridPoints::SetPoints(const CFPoint* source, int columnCount, int rowCount)
{
    if (columnCount <= 0 || rowCount <= 0 || !source) {
        points.reset();
        columns = rows = 0;
        return;
    }
    const int n = columnCount * rowCount;
    // The new array is filled before the old one is released, so source may be this grid's own
    // points, and a failed allocation leaves the grid unchanged.
    auto copy = std::make_unique<CFPoint[]>(n);
    std::copy(source, source + n, copy.get());
    points = std::move(copy);
    columns = columnCount;
    rows = rowCount;
}

int CGridPoints::GetPoints(std::unique_ptr<CFPoint[]>& out, int& columnCount, int& rowCount) const
{
    columnCount = columns;
    rowCount = rows;
    const int n = Count();
    if (n <= 0 || !points) {
        out.reset();
        return 0;
    }
    out = std::make_unique<CFPoint[]>(n);
    std::copy(points.get(), points.get() + n, out.get());
    return n;
}
