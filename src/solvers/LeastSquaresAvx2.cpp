// The exact least-squares solve compiled for processors with AVX2 and fused multiply-add, chosen
// at run time. This file alone is built with those instructions (see the solvers' CMake rule);
// its Eigen lives in a namespace of its own, so that no template instantiated here with the wide
// instructions stands in for one the rest of the program uses.
#include "solvers/LeastSquaresKernels.h"

#include "solvers/KernelPath.h"

// The standard headers first, so that their inline functions are not those of this file.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#if defined(NORVANE_QR_AVX2_BUILD)
#define Eigen NorvaneEigenAvx2
#define NORVANE_QR_NAMESPACE avx2
#include "solvers/HouseholderSolve.inl"
#undef NORVANE_QR_NAMESPACE
#undef Eigen
#endif

namespace norvane {

bool HouseholderAvx2Available()
{
#if defined(NORVANE_QR_AVX2_BUILD)
    static const bool available =
        !PortablePathForced() && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return available;
#else
    return false;
#endif
}

double SolveScaledWeightedAvx2(const double* a, int rows, int cols, const double* y, const double* root, double* z,
                               double* fitted, int& rank, bool& pivoted, KeptFactor& keep)
{
#if defined(NORVANE_QR_AVX2_BUILD)
    return avx2::SolveScaledWeighted(a, rows, cols, y, root, z, fitted, rank, pivoted, keep);
#else
    (void)a, (void)rows, (void)cols, (void)y, (void)root, (void)z, (void)fitted, (void)keep;
    rank = 0;
    pivoted = false;
    return 0.0;
#endif
}

}  // namespace norvane
