#pragma once

// The pieces of the least-squares fit of a quintic to the offset of a cubic: the remainder of
// the offset once its two end points are taken out, the Legendre-weighted integrands of that
// remainder, and the five-point Gauss-Legendre rule that integrates them.

#include "geometry/FPoint.h"

class CBezierCurveN;

// (O(t) - u^5 O(0) - t^5 O(1)) / (t u) with u = 1 - t, where O is the offset of source by d on
// the left side (side 1) or the right side (side 0). t must lie strictly inside 0..1.
CFPoint OffsetRemainder(const CBezierCurveN& source, float t, float d, int side);

// A point-valued function on -1..1.
class COffsetIntegrand {
public:
    virtual ~COffsetIntegrand() = default;
    virtual CFPoint Evaluate(float x) const = 0;
    // Both components below the tolerance in magnitude.
    bool IsBelowTolerance(const CFPoint& p) const;

    float tolerance = 0.001f;
    const CBezierCurveN* source = nullptr;
    float distance = 10.0f;
    int side = 1;
};

// (2n + 1) / 2 P_n(x) OffsetRemainder(source, (x + 1) / 2, distance, side) for the Legendre
// polynomial P_n, n = 0..3: integrated over -1..1 it is the n-th Legendre coefficient of the
// remainder on 0..1.
class COffsetLegendreIntegrand : public COffsetIntegrand {
public:
    explicit COffsetLegendreIntegrand(int order) : m_order(order) {}
    CFPoint Evaluate(float x) const override;

private:
    int m_order;
};

// The five-point Gauss-Legendre rule on -1..1: exact for polynomials up to degree 9.
CFPoint GaussLegendre5(const COffsetIntegrand& integrand);
