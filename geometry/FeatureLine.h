#pragma once

// A feature line: a polyline, open or closed, drawn over an image to mark a feature. The
// morphing effects triangulate sets of them into textured meshes.

#include "geometry/FPointArray.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

class CArchive;

class CFeatureLine {
public:
    int32_t closed = 0; // 1: a segment joins the last point to the first
    int32_t mask = 0;   // 1: the line outlines a region of the Feature Form mask
    CFPointArray points;

    // Closed, mask and every point.
    void Assign(const CFeatureLine& other);
    // 1 when the flags and point counts match and every pair of points lies within 0.002.
    int IsEqual(const CFeatureLine& other) const;
    // This line becomes a blended with b at t: closed from a, points a + (b - a) t. The mask
    // stays. Lines of different point counts give a copy of a (points past b's end stay a's).
    void Interpolate(const CFeatureLine& a, const CFeatureLine& b, float t);
    // Closed, mask (read only from build 21 on), point count, points. A count that is negative
    // or does not fit in the bytes left fails the read.
    void Serialize(CArchive& ar);
};

// A set of feature lines that owns them.
using CFeatureLineArray = std::vector<std::unique_ptr<CFeatureLine>>;

// Deep copy of a set of lines.
CFeatureLineArray CopyFeatureLines(const CFeatureLineArray& lines);
// 1 when both sets have as many lines and corresponding lines as many points.
bool SamePointCounts(const CFeatureLineArray& a, const CFeatureLineArray& b);
// The closed line around a rectangle that the mesh effects append to their lines: (left, top),
// (left, bottom), (right, bottom), (right, top), the order the triangulator needs.
std::unique_ptr<CFeatureLine> MakeFrameLine(const RECT& r);
