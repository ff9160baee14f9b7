#pragma once

// A closed polygon of float points: the operand and result type of the region Booleans and the
// polygon type the triangulator reads and writes (one node of three points per triangle).

#include "geometry/FPoint.h"

#include <memory>
#include <vector>

class CPolygonNode {
public:
    CPolygonNode() = default;
    CPolygonNode(const CFPoint* points, int count) { SetPoints(points, count); }
    virtual ~CPolygonNode();
    CPolygonNode(const CPolygonNode&) = delete;
    CPolygonNode& operator=(const CPolygonNode&) = delete;

    int GetCount() const { return static_cast<int>(points.size()); }
    // Replaces the points by a copy of count points (none when count <= 0).
    void SetPoints(const CFPoint* source, int count);

    std::vector<CFPoint> points;
    // Nested polygons; kept for the record, no operation here fills them.
    std::vector<std::unique_ptr<CPolygonNode>> children;
};

// A list of polygons that owns its elements.
using CPolygonNodeList = std::vector<std::unique_ptr<CPolygonNode>>;
