#pragma once

// A polygon of the painter's selection areas. Besides its points it may carry one record per
// point that the selection code uses to tie points back to where they came from; the clean-up
// operations below keep those records in step with the points.

#include "geometry/PolygonNode.h"

#include <cstdint>

class CAreaPolygon : public CPolygonNode {
public:
    struct PointRecord {
        int32_t first = -1;
        int32_t second = -1;
        CFPoint point;
    };

    CAreaPolygon() = default;
    CAreaPolygon(const CFPoint* source, int count) : CPolygonNode(source, count) {}
    ~CAreaPolygon() override;

    bool HasRecords() const { return !records.empty(); }

    // 2 when the outline runs clockwise on a canvas whose y grows downwards, else 1: decided by
    // the first pair of points, counted outwards from the first point of smallest y, whose x
    // differ by 0.0001 or more; 1 when no pair within half the outline differs.
    int GetOrientation() const;
    // Reverses the point order; records trade places end for end and swap their two numbers.
    void Reverse();
    // Drops every point within the tolerance (in x and in y) of its predecessor, point 0
    // compared with the last point, then a closing point equal to the first.
    void RemoveNearDuplicates(float tolerance);
    // Drops every point within the tolerance of the line through the last kept point and the
    // next point; true when any point was dropped.
    bool Simplify(float tolerance);

    // Empty, or one record per point.
    std::vector<PointRecord> records;
};

using CAreaPolygonList = std::vector<std::unique_ptr<CAreaPolygon>>;

// Distance from p to its projection on the infinite line through a and b (not a number when
// a and b coincide).
float DistanceToLine(const CFPoint& p, const CFPoint& a, const CFPoint& b);
