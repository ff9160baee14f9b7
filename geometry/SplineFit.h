#pragma once

// The interpolating cubic spline behind the transfer curves: a centripetal parameter (the square
// root of each chord), natural end conditions, double-precision arithmetic. Also serves the
// geometry code that wants a smooth curve through given points.

#include "geometry/FPoint.h"
#include "geometry/PathNode.h"

// Thomas algorithm for a tridiagonal system with two right-hand sides solved at once (the x and
// y of 2D tangents): sub[i] and super[i] lie left and right of diag[i]; sub[0] and super[n-1]
// are not read. diag is overwritten; the solutions replace rx and ry.
void SolveTridiagonal(const double* sub, double* diag, const double* super, double* rx, double* ry, int n);

// Replaces nodes with one smooth node per point: incoming and outgoing controls from the spline's
// tangents, the first node's incoming and the last node's outgoing control on the point itself.
// Piece i runs from node i through its outgoing control and node i + 1's incoming control.
// Equal neighbouring points are fitted as a tiny chord, never divided by. One point gives one
// node with both controls on it; none gives no nodes.
void FitSplineNodes(const CFPoint* points, int count, CBezierNodeArray& nodes);

// The same fit as a chain of 3 x count - 2 points: P0, C0+, C1-, P1, C1+, ..., Pn-1
// (Ci+ the outgoing and Ci- the incoming control of point i). Nothing is written for count < 2.
void FitSplinePoints(const CFPoint* points, int count, CFPoint* out);
