// The Cholesky factorisation of a small normal matrix and the solve with its factor, on each
// code path.
#pragma once

#include "solvers/KernelPath.h"

namespace norvane {

/// Factors the symmetric positive definite n x n matrix a (column after column, column j at
/// a + ld j; only its lower triangle is read) in place into L L^T, L in the lower triangle, by
/// columns: column j takes away L(j, k) times column k for k = 0, 1, ..., j - 1 in turn, then is
/// divided by the root of its diagonal entry. False where that entry is not positive (or not a
/// number), with the columns before it done. Every path gives the same bits.
[[nodiscard]] bool FactorCholesky(double* a, int n, int ld, KernelPath path = BestKernelPath());

/// y = (L L^T)^-1 y for the factor L in the lower triangle of a and its transpose L^T in the
/// strict upper triangle (which FactorCholesky leaves alone: the caller copies it there). Every
/// path gives the same bits.
void SolveCholesky(const double* a, int n, int ld, double* y, KernelPath path = BestKernelPath());

}  // namespace norvane
