// The code paths of the exact least-squares solve's Householder factorisation.
#pragma once

namespace norvane {

/// Whether the factorisation compiled for AVX2 with fused multiply-add can run here, and is not
/// ruled out by PortablePathForced().
[[nodiscard]] bool HouseholderAvx2Available();

/// The double-precision solve of HouseholderSolve.inl compiled for AVX2 and FMA; only where
/// HouseholderAvx2Available(). Returns the factor's diagonal ratio.
double SolveScaledWeightedAvx2(const double* a, int rows, int cols, const double* y, const double* root, double* z,
                               double* fitted, int& rank, bool& pivoted);

}  // namespace norvane
