#pragma once

// Freehand curve fitting: turns the points of a pointer stroke into a smooth path of cubic Bezier
// segments (chord-length parameters, least-squares handle lengths along the end tangents,
// Newton-Raphson re-parameterisation, and recursive splitting at the worst point, with estimated
// end tangents and a guard against hooks). All arithmetic is in doubles.
//
// The error is a squared distance in canvas units.

#include "geometry/PathNode.h"
#include "geometry/DPoint.h"
#include "geometry/FPointArray.h"

// Fits the points and, on success, replaces the nodes with the fitted path (selected flags of
// nodes that stay are kept). With fewer than two distinct points, or when the fit fails, the nodes
// are left as they were.
void FitBezierToPoints(const CFPointArray& points, CBezierNodeArray& nodes, float error);

// Writes four points per segment into bezier (start, first handle, second handle, end) and returns
// the number of segments: 0 with fewer than two usable points, -1 on bad arguments or when more
// than maxSegments segments would be needed. bezier must hold 4 x count points.
int FitCubicSegments(CDPoint* bezier, const CDPoint* data, int count, double error, unsigned maxSegments);

// The recursive fit of data[0 .. count-1] between the given end tangents (zero: estimate).
// splitPoints, when given, receives the data index at which each segment after the first begins.
int FitCubicRange(CDPoint* bezier, int* splitPoints, const CDPoint* data, int count,
                  const CDPoint& startTangent, const CDPoint& endTangent, double error,
                  unsigned maxSegments);
