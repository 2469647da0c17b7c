// Products of a least-squares design (column by column in memory) with vectors, on each code path.
#pragma once

#include "solvers/KernelPath.h"

namespace norvane {

/// y[i] += sum_j a[i + rows j] x[j] for the rows x cols design a, stored column after column:
/// each y[i] adds its columns' products in ascending order, so that every path gives the same
/// bits.
void AddDesignTimes(const double* a, int rows, int cols, const double* x, double* y,
                    KernelPath path = BestKernelPath());

/// g[j] = sum_i a[i + rows j] w[i] for every column j. Each sum runs in eight interleaved parts
/// (rows i = q mod 8 for the first rows - rows mod 8, part q), joined pairwise as
/// ((0 + 4) + (2 + 6)) + ((1 + 5) + (3 + 7)), the last rows then added in order: the same on every
/// path, which only differ in how many parts one instruction holds.
void DesignTransposeTimes(const double* a, int rows, int cols, const double* w, double* g,
                          KernelPath path = BestKernelPath());

}  // namespace norvane
