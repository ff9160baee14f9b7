#pragma once

// The lattice of the grid form effects: H columns by V rows of control points, row-major (the
// point of column i and row j has index j x H + i). It is the effects' key value too, so key
// frames store, compare and blend whole lattices.

#include "geometry/FPoint.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <vector>

class CArchive;

// The range a stored lattice must keep to: below 4 the default layout divides by zero, above
// 4096 it is no lattice anyone drew.
constexpr int32_t kMinGridCount = 4;
constexpr int32_t kMaxGridCount = 4096;

class CMeshGrid {
public:
    std::vector<CFPoint> points; // empty until built
    int32_t H = 4;
    int32_t V = 4;

    bool HasPoints() const { return !points.empty() && points.size() == static_cast<size_t>(H) * static_cast<size_t>(V); }
    CFPoint& At(int i, int j) { return points[static_cast<size_t>(j) * static_cast<size_t>(H) + static_cast<size_t>(i)]; }
    const CFPoint& At(int i, int j) const { return points[static_cast<size_t>(j) * static_cast<size_t>(H) + static_cast<size_t>(i)]; }

    // Both have points, the same size, and every point within 0.0001 of its counterpart.
    bool IsEqual(const CMeshGrid& other) const;
    // Lattices of one size blend point by point; of different sizes (keys recorded before and
    // after a change of the grid size) the result is b, since no pairing of their points means
    // anything.
    void Tween(const CMeshGrid& a, const CMeshGrid& b, float t);
};

// The default layout over a rectangle: the uniform cubic B-spline through the lattice starts and
// ends on the rectangle's edges. gridForm picks Grid Form's variant (no margin at 4 points, the
// points scaled to keep the size).
void BuildDefaultLattice(const RECT& rect, int32_t H, int32_t V, bool gridForm, std::vector<CFPoint>& out);

// H or V from a side length and the lattice spacing: a spacing of 0 or less, or not a number,
// counts as 2 (the panel's least), and the count stays within 4..4096.
int32_t GridCountFor(float length, float gridSize);

// Carries every point from the old rectangle onto the new one, proportionally; the same
// rectangle again keeps every point to the bit. False, changing nothing, when the old rectangle
// has no width or no height (and is not the new one).
bool CarryLattice(std::vector<CFPoint>& points, const RECT& from, const RECT& to);

// The stored lattice: grid size, rectangle (four int32), H, V, then H x V points (x, y floats).
// A load checks H and V (4..4096) and that the points fit in the bytes left before it reads
// them, and changes nothing when it fails (CArchiveException).
void SerializeLattice(CArchive& ar, float& gridSize, RECT& rect, CMeshGrid& grid);
