#pragma once

// The deformation grid of the mesh form effects: columns x rows float control points, row after
// row. The grid owns its array.

#include "geometry/FPoint.h"

#include <memory>

class CGridPoints {
public:
    std::unique_ptr<CFPoint[]> points;
    int columns = 0;
    int rows = 0;

    CGridPoints() = default;
    CGridPoints(const CGridPoints& other);
    CGridPoints& operator=(const CGridPoints& other);
    CGridPoints(CGridPoints&&) noexcept = default;
    CGridPoints& operator=(CGridPoints&&) noexcept = default;
    virtual ~CGridPoints() = default;

    // Replaces the grid by a copy of columns x rows points (an empty grid for a size of 0 or less).
    void SetPoints(const CFPoint* source, int columnCount, int rowCount);
    // A new copy of the grid for the caller; returns the point count.
    int GetPoints(std::unique_ptr<CFPoint[]>& out, int& columnCount, int& rowCount) const;
    int Count() const { return columns * rows; }
};
