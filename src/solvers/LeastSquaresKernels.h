// The code paths of the exact least-squares solve's Householder factorisation.
#pragma once

namespace norvane {

/// Where the double-precision solve leaves its triangular factor for a refinement: when the
/// factor's diagonal ratio lies below `below`, R (cols x cols, column by column, zeros below the
/// diagonal) goes to r, and to order[k] the column (from 0) at position k of the pivoted design.
struct KeptFactor {
    double below = 0.0;
    double* r = nullptr;
    int* order = nullptr;
};

/// Whether the factorisation compiled for AVX2 with fused multiply-add can run here, and is not
/// ruled out by PortablePathForced().
[[nodiscard]] bool HouseholderAvx2Available();

/// The double-precision solve of HouseholderSolve.inl compiled for AVX2 and FMA; only where
/// HouseholderAvx2Available(). Returns the factor's diagonal ratio, and keeps the factor as
/// the portable build does.
double SolveScaledWeightedAvx2(const double* a, int rows, int cols, const double* y, const double* root, double* z,
                               double* fitted, int& rank, bool& pivoted, KeptFactor& keep);

}  // namespace norvane
