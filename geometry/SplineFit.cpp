/*
 * Fits a smooth parametric curve through 2D points and expresses it as Bezier control points. Each
 * chord gets a parameter step, one linear system yields the tangents for x and y, and a third of a
 * step along each tangent places the controls. One entry point fills path nodes, the other a flat
 * point array.
 */
#include "geometry/SplineFit.h"

#include <algorithm>
#include <cmath>
#include <vector>

// x and y share one matrix, so diag is eliminated once for both right-hand sides.
void SolveTridiagonal(const double* sub, double* diag, const double* super, double* rx, double* ry, int n)
{
    if (n <= 0) return;
    for (int i = 1; i < n; ++i) {
        const double m = -sub[i] / diag[i - 1];
        diag[i] += m * super[i - 1];
        rx[i] += m * rx[i - 1];
        ry[i] += m * ry[i - 1];
    }
    rx[n - 1] /= diag[n - 1];
    ry[n - 1] /= diag[n - 1];
    for (int i = n - 2; i >= 0; --i) {
        rx[i] = (rx[i] - super[i] * rx[i + 1]) / diag[i];
        ry[i] = (ry[i] - super[i] * ry[i + 1]) / diag[i];
    }
}

namespace {

// Tangents of the fit and the parameter step of each piece.
struct SplineFit {
    std::vector<double> h, dx, dy;
};

// Needs at least two points, since both end rows read a chord.
SplineFit Fit(const CFPoint* p, int n)
{
    SplineFit f;
    f.h.resize(n - 1);
    for (int i = 0; i + 1 < n; ++i) {
        const double ex = static_cast<double>(p[i + 1].x) - p[i].x;
        const double ey = static_cast<double>(p[i + 1].y) - p[i].y;
        // A repeated point has no chord; a tiny step keeps the system solvable and finite.
        f.h[i] = std::max(std::sqrt(std::sqrt(ex * ex + ey * ey)), 1e-6);
    }
    std::vector<double> sub(n, 0.0), diag(n, 0.0), super(n, 0.0);
    f.dx.assign(n, 0.0);
    f.dy.assign(n, 0.0);
    auto dX = [&](int i) { return static_cast<double>(p[i + 1].x) - p[i].x; };
    auto dY = [&](int i) { return static_cast<double>(p[i + 1].y) - p[i].y; };

    // The end rows set the second derivative to zero at both ends, letting the curve run out
    // straight.
    diag[0] = 2.0;
    super[0] = 1.0;
    f.dx[0] = 3.0 * dX(0) / f.h[0];
    f.dy[0] = 3.0 * dY(0) / f.h[0];
    for (int i = 1; i + 1 < n; ++i) {
        // Inner rows keep the second derivative continuous across unequal steps.
        const double h0 = f.h[i - 1], h1 = f.h[i];
        sub[i] = h1;
        diag[i] = 2.0 * (h0 + h1);
        super[i] = h0;
        f.dx[i] = 3.0 * ((h0 / h1) * dX(i) + (h1 / h0) * dX(i - 1));
        f.dy[i] = 3.0 * ((h0 / h1) * dY(i) + (h1 / h0) * dY(i - 1));
    }
    sub[n - 1] = 1.0;
    diag[n - 1] = 2.0;
    f.dx[n - 1] = 3.0 * dX(n - 2) / f.h[n - 2];
    f.dy[n - 1] = 3.0 * dY(n - 2) / f.h[n - 2];
    SolveTridiagonal(sub.data(), diag.data(), super.data(), f.dx.data(), f.dy.data(), n);
    return f;
}

CFPoint Offset(const CFPoint& p, double dx, double dy, double scale)
{
    return {static_cast<float>(p.x + dx * scale), static_cast<float>(p.y + dy * scale)};
}

}  // namespace

void FitSplineNodes(const CFPoint* points, int count, CBezierNodeArray& nodes)
{
    nodes.SetSize(0);
    if (count <= 0) return;
    nodes.SetSize(count);
    if (count == 1) {
        nodes[0].point = nodes[0].control1 = nodes[0].control2 = points[0];
        nodes[0].smooth = 1;
        return;
    }
    const SplineFit f = Fit(points, count);
    for (int i = 0; i < count; ++i) {
        CPathNode& node = nodes[i];
        node.point = points[i];
        // For (0, 0) and (4, 0) the step is 2 and both tangents are 2 in x, so the controls fall
        // at 1.33 and 2.67. The outer controls of the end nodes coincide with their points.
        node.control1 = i == 0 ? points[i] : Offset(points[i], f.dx[i], f.dy[i], -f.h[i - 1] / 3.0);
        node.control2 = i == count - 1 ? points[i] : Offset(points[i], f.dx[i], f.dy[i], f.h[i] / 3.0);
        node.smooth = 1;
        node.selected = 0;
    }
}

// Writes 3 * count - 2 entries, points at multiples of 3 with two controls between them: 4 points
// need room for 10. Fewer than two points leave out untouched.
void FitSplinePoints(const CFPoint* points, int count, CFPoint* out)
{
    if (count < 2) return;
    const SplineFit f = Fit(points, count);
    for (int i = 0; i < count; ++i) {
        if (i > 0) out[3 * i - 1] = Offset(points[i], f.dx[i], f.dy[i], -f.h[i - 1] / 3.0);
        out[3 * i] = points[i];
        if (i < count - 1) out[3 * i + 1] = Offset(points[i], f.dx[i], f.dy[i], f.h[i] / 3.0);
    }
}
