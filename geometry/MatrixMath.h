#pragma once

// Determinant and inverse of general N x N matrices of doubles, row after row. Both use the
// single-precision tolerance 1e-6 widened to double, compared strictly.

// The determinant by column elimination along the first row; first-row elements not above the
// tolerance in magnitude count as zero.
double MatrixDeterminant(const double* m, int n);
// Writes the inverse (adjugate over determinant) into out and returns 1; returns 0 with out all
// zero when |det| is below the tolerance.
int MatrixInverse(const double* m, double* out, int n);
