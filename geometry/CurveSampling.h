#pragma once

// Cubic Bezier segments as points: adaptive midpoint subdivision, arc-length tables, the
// parameter at a length, and evaluation of a segment, its tangent and its y for a given x.
// A segment is four points: start, first handle, second handle, end.

#include "geometry/FPoint.h"
#include "geometry/FPointArray.h"
#include "geometry/PathSample.h"

// How far the middle of a span may lie from its chord before the span is split again. Outline
// stroking lowers it for finer polylines while it flattens and puts it back afterwards.
extern float SegmentFlatness;

// Appends the inner samples (not the two ends) in increasing t.
void SubdivideSegment(const CFPoint seg[4], CPathSampleArray& out);
// Appends the points of the inner samples.
void AppendFlattenedSegment(const CFPoint seg[4], CFPointArray& out);
// The length of the polyline from the start through the inner samples to the end.
float FlattenedLength(const CFPoint seg[4]);
// Start sample, inner samples, end sample.
void SampleSegment(const CFPoint seg[4], CPathSampleArray& out);
// Resizes out to the sample count: cumulative lengths and the samples' parameters.
void BuildLengthTable(const CPathSampleArray& samples, CPathPointArray& out);
// The length table of one segment.
void SampleCurveToArray(const CFPoint seg[4], CPathPointArray& lengths);
void SampleSegmentAndLengths(const CFPoint seg[4], CPathSampleArray& samples, CPathPointArray& lengths);

// The parameter at arc length s. Lengths outside the table extrapolate along the first or last
// interval; an interval of zero length gives its start.
float FindSampleInterval(const CPathPointArray& lengths, float s);
// The search behind it: the interval [lo, lo + 1] of the table around s and the share f of s
// inside it. Needs at least two entries.
void FindLengthInterval(const CPathPointArray& lengths, float s, int& lo, float& f);

float CubicCoordinate(float c0, float c1, float c2, float c3, float t);
void CubicPointAt(CFPoint& out, const CFPoint seg[4], float t);
float CubicDerivative(float c0, float c1, float c2, float c3, float t);
// The direction of the segment at t, not normalised. A straight segment with collapsed handles
// gives its chord, or (0, 1) when it is vertical.
void BezierTangent(CFPoint& out, const CFPoint seg[4], float t);

// y of a segment whose x grows with t, where its x equals x.
float EvaluateCurveAt(const CFPoint seg[4], float x);
// The value of a key curve at frame x.
float EvaluateValueCurve(const CFPoint seg[4], int x);
