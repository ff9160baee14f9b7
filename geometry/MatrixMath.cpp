/*
 * Computes determinants by recursion on shrinking minors, and inverses from the cofactors those
 * determinants give. Both work on square matrices stored row by row and leave the input unchanged.
 */
#include "geometry/MatrixMath.h"

#include <cmath>
#include <vector>

namespace {
constexpr double kTolerance = static_cast<double>(1e-6f);

// The (n-1) x (n-1) matrix without row `row` and column `col`.
std::vector<double> Minor(const double* m, int n, int row, int col)
{
    // For a 3 x 3 matrix, leaving out row 0 and column 1 keeps elements 3, 5, 6, 8.
    std::vector<double> out;
    out.reserve(static_cast<std::size_t>(n - 1) * (n - 1));
    for (int r = 0; r < n; ++r) {
        if (r == row) continue;
        for (int c = 0; c < n; ++c)
            if (c != col) out.push_back(m[r * n + c]);
    }
    return out;
}
} // namespace

double MatrixDeterminant(const double* m, int n)
{
    if (n <= 0) return 0.0;
    if (n == 1) return m[0];
    if (n == 2) return m[0] * m[3] - m[1] * m[2];
    std::vector<double> a(m, m + n * n);
    int pivot = -1;
    for (int i = 0; i < n; ++i)
        if (std::fabs(a[i]) > kTolerance) {
            pivot = i;
            break;
        }
    if (pivot < 0) return 0.0;
    for (int j = 0; j < n; ++j) {
        if (j == pivot || !(std::fabs(a[j]) > kTolerance)) continue;
        // Subtracting a multiple of the pivot column keeps the determinant and clears a[j], so one
        // minor is enough. For rows 2 4 0, 1 3 0, 0 0 5, f is 2, the minor is 1 0, 0 5 and the
        // result 2 x 5 = 10.
        const double f = a[j] / a[pivot];
        for (int r = 1; r < n; ++r) a[r * n + j] -= f * a[r * n + pivot];
    }
    const double sign = (pivot % 2 == 0) ? 1.0 : -1.0;
    const std::vector<double> minor = Minor(a.data(), n, 0, pivot);
    return a[pivot] * sign * MatrixDeterminant(minor.data(), n - 1);
}

int MatrixInverse(const double* m, double* out, int n)
{
    if (n <= 0) return 0;
    const double det = MatrixDeterminant(m, n);
    // The negated comparison also sends a NaN determinant here.
    if (!(std::fabs(det) >= kTolerance)) {
        for (int i = 0; i < n * n; ++i) out[i] = 0.0;
        return 0;
    }
    if (n == 1) {
        out[0] = 1.0 / det;
        return 1;
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const std::vector<double> minor = Minor(m, n, i, j);
            const double sign = ((i + j) % 2 == 0) ? 1.0 : -1.0;
            // The cofactor of (i, j) goes to (j, i), the transposition the adjugate needs. out
            // must not overlap m, which is read until the last element.
            out[j * n + i] = sign * MatrixDeterminant(minor.data(), n - 1) / det;
        }
    return 1;
}
