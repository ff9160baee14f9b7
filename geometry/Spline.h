#pragma once

// Cubic-spline interpolation and the spline resampling of 32-bit pixel buffers.

#include "platform/WinTypes.h"

// Solves a tridiagonal system in place (Thomas algorithm, no pivoting): sub[i] and super[i] are
// the entries left and right of diag[i]; the solution replaces rhs, diag is overwritten.
void SolveTridiagonal(const float* sub, float* diag, const float* super, float* rhs, int n);
// First derivatives of the interpolating cubic spline through n knots (x ascending) with
// not-a-knot end conditions. Three knots give the parabola through them; two knots the line;
// one knot a flat spline.
void SplineSlopes(const float* x, const float* y, float* slopes, int n);
// Evaluates the cubic Hermite pieces given by knots and slopes at m ascending query positions;
// queries at or beyond the last knot use the last interval.
void SplineEvaluate(const float* x, const float* y, const float* slopes, int n, const float* xq, float* out, int m);
// SplineSlopes followed by SplineEvaluate.
void SplineResample(const float* x, const float* y, int n, const float* xq, float* out, int m);

// Scales a 32-bit pixel buffer of srcSize to dstSize, rows first, then columns, each channel
// through a not-a-knot spline and clamped to 0..255. Source sides below 3 are interpolated
// linearly (a side of 1 is copied), and a destination side of 1 samples position 0.
void ResampleArgbSpline(const DWORD* src, DWORD* dst, SIZE srcSize, SIZE dstSize);
