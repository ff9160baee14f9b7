#pragma once

#include <cstddef>
#include <vector>

// One non-horizontal edge of a fill, between integer end points.
struct RasterEdge {
    int value = 0;      // pairing identity: contour index, -1 for outline edges, or a swept piece
    int endRow = 0;     // the larger end y; the edge takes part in sub-rows startRow .. endRow - 1
    int endX = 0;
    float slope = 0;    // dx / dy
    float x = 0;        // x at the start row (X() gives it at the current row)
    RasterEdge* next = nullptr;
    int direction = 0;  // 1 when the contour runs toward larger y here
    int startRow = 0;
    double startX = 0;  // x at startRow; x is kept as startX + slope x rows, exactly
    int row = 0;        // the sub-row that x belongs to

    // x at the current row, computed exactly rather than summed, so that a fill does not depend
    // on where the contour lies.
    double X() const { return startX + static_cast<double>(slope) * (row - startRow); }
    void MoveTo(int r) { row = r; }
};

// The edges of one contour, filed by start row. Edges of one start row enter the scan in the
// order they were made; the table is kept as one list sorted by start row.
struct RasterEdgeTable {
    std::vector<RasterEdge*> edges;
    size_t cursor = 0;  // edges before it have entered the scan or were passed over
    bool sorted = false;
    int Count() const { return static_cast<int>(edges.size()); }
};
