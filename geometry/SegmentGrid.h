#pragma once

// Per-pixel lists of the outline segments near each pixel of a rectangle: one list head per
// pixel, row after row. The grid owns the entries; Free releases them and the heads.

#include "geometry/PolygonRasterizer.h"
#include "platform/WinTypes.h"

class CSegmentGrid {
public:
    RECT rect{};
    SegmentRef** cells = nullptr;

    CSegmentGrid() = default;
    CSegmentGrid(const CSegmentGrid&) = delete;
    CSegmentGrid& operator=(const CSegmentGrid&) = delete;
    ~CSegmentGrid() { Free(); }

    int Width() const { return rect.right - rect.left; }
    int Height() const { return rect.bottom - rect.top; }
    // Frees what the grid held, then sets the rectangle and zero-filled heads for it (none for an
    // empty rectangle).
    void Allocate(const RECT& r);
    // Frees every entry of every list (last cell first), then the heads.
    void Free();
    SegmentRef* At(int column, int row) const
    {
        return cells[static_cast<size_t>(row) * static_cast<size_t>(Width()) + static_cast<size_t>(column)];
    }
};
