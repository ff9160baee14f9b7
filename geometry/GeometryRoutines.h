#pragma once

// Intersections, predicates, closest points and Bezier splitting on float points, shared by
// the path, triangulation, rasteriser and glyph code. a x b below is a.x b.y - a.y b.x;
// dp = p1 - p0, dq = q1 - q0, t is the parameter along p and u along q.

#include "geometry/FPoint.h"

// 1 and out = p0 + t dp when t and u both lie strictly inside (1e-6, 0.999999); 0 for parallel
// segments (|dp x dq| <= 1e-6) or a crossing outside.
int IntersectSegmentsStrict(float p0x, float p0y, float p1x, float p1y, const CFPoint q[2], CFPoint& out);
// Parallel: 0 with out untouched. Otherwise out = p0 + t dp is always written, and the result
// is 1 when t and u both lie in [1e-6, 0.999999].
int IntersectSegmentsPoint(const CFPoint& p0, const CFPoint& p1, const CFPoint& q0, const CFPoint& q1, CFPoint& out);
// Shared end points first (t, u of 0 or 1), then the bounding boxes, then the crossing with
// 0 < t <= 1 and 0 < u <= 1.
int IntersectSegments(const CFPoint& p0, const CFPoint& p1, const CFPoint& q0, const CFPoint& q1, float& t, float& u);
// The crossing of the infinite lines a-b and c-d and 1; nearly parallel lines give the
// centroid of the four points and 0.
int IntersectLines(const CFPoint& a, const CFPoint& b, const CFPoint& c, const CFPoint& d, CFPoint& out);

// (p2 - p1) x (p3 - p1) < 1e-6.
bool IsNonPositiveTurn(const CFPoint& p1, const CFPoint& p2, const CFPoint& p3);
// p inside the box of a and b, strictly between them on at least one axis, and neither end.
bool IsPointBetween(const CFPoint& p, const CFPoint& a, const CFPoint& b);
// 1 when collinear segments a-b and c-d overlap (one containing the other counts, one lying
// wholly on the other does not), else -1.
int CollinearOverlap(const CFPoint& a, const CFPoint& b, const CFPoint& c, const CFPoint& d);
// Strictly inside the triangle, either orientation; points on an edge are outside.
bool PointInTriangle(const CFPoint tri[3], float x, float y);
// 1 when `point` lies strictly inside the triangle a, b, c (either orientation, edges and
// corners outside). The tested point is the last argument.
int IsPointInTriangle(const CFPoint& a, const CFPoint& b, const CFPoint& c, const CFPoint& point);

// The point of segment a-b nearest p (a when a = b) into out; returns the distance.
float ClosestPointOnSegment(const CFPoint& p, const CFPoint& a, const CFPoint& b, CFPoint& out);
// The foot of p on the line a-b, unclamped; returns the distance.
float ProjectPointOnLine(const CFPoint& p, const CFPoint& a, const CFPoint& b, CFPoint& out);
// The point of the quadratic Bezier b0, b1, b2 nearest p into out; returns the distance. A
// straight quadratic (b1 the midpoint of b0 and b2) is handled as the segment b0-b2.
float ClosestPointOnQuadBezier(const CFPoint& p, const CFPoint bez[3], CFPoint& out);

// The part of the cubic for parameters 0..t.
void SplitBezierLeft(const CFPoint bez[4], CFPoint out[4], float t);
// The part for parameters t..1.
void SplitBezierRight(const CFPoint bez[4], CFPoint out[4], float t);
// A parameter where a one-dimensional cubic (control points (parameter, value)) crosses zero,
// found by Bezier clipping, or -1.
float FindBezierRoot(const CFPoint ctrl[4], float tmin, float tmax);
