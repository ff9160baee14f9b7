#pragma once

// Cubic Bezier control polygons measured by length. A control polygon of m segments is 3m + 1
// points; segment i is the four points from 3i, consecutive segments share their joint. A segment
// is passed as the address of its first point. A fraction is a share of a length, 0..1; outside
// that range the functions extrapolate on the first or last segment.

#include "geometry/FPoint.h"
#include "geometry/FRect.h"

#include <memory>

CFPoint LerpPoint(const CFPoint& a, const CFPoint& b, float t);

// The length of the segment's flattened polyline.
float SegmentLength(const CFPoint* segment);
// The sum of the segment lengths of a polygon of n points; 0 when it has no segment.
float PathLength(const CFPoint* points, int n);

// The parameter at which the given share of the segment's length is reached, found to a 2 x 2
// box of control points.
float ParamAtLengthFraction(const CFPoint* segment, float fraction);
// The bisection behind it: the parameter between t0 and t1 of the outermost segment at which the
// share a of the length b of segment S is reached, down to sub-curves whose control points fit in
// a box of 2 tolerance.
float FindParamAtLength(float a, float b, const CFPoint* S, float tolerance, float t0, float t1);

// Splits the segment S at the given share of its length: left gets the first part's two
// controls and its end (the joint), right the joint and the second part's two controls.
void SplitSegmentAtLength(const CFPoint* S, float fraction, CFPoint left[3], CFPoint right[3]);
// The control polygons before and after the point at the given share of the whole length of the
// polygon of n points. A polygon without segments gives an empty first part and a copy of itself.
void SplitPathAtLength(const CFPoint* points, int n, float fraction, std::unique_ptr<CFPoint[]>& first,
                       int& firstCount, std::unique_ptr<CFPoint[]>& second, int& secondCount);
// The segment of a polygon of m segments with cumulative lengths c (m + 1 values) where the given
// share of the whole length lies, and the share of that segment's own length there; a segment
// with less than 0.001 of the whole gives the share 0. Outside 0..1 the first or last segment.
void FindSegmentAtFraction(int m, const float* c, float fraction, int& segment, float& share);

// The image of a point of rect on the polygon of m segments: x picks a place along the path by
// arc length, y an offset across it (the middle line lies on the path, the lower half on the
// right-hand side of the direction of travel). lengths holds the m + 1 cumulative segment
// lengths, the first 0.
void MapPointOntoPath(CFPoint& out, int m, const float* lengths, const CFPoint* points, const CFPoint& point,
                      const CFRect& rect);

// The segment's point at parameter tv.x moved by height x tv.y along the unit normal (-dy, dx) of
// the segment's direction there; without a direction, the point itself.
void MapToSegmentOffset(CFPoint& out, const CFPoint* segment, const CFPoint& tv, float height);
