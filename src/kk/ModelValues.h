// The RC terms' share of the KK models' values at the points of a selection.
#pragma once

#include "kk/ModelTerms.h"
#include "solvers/KernelPath.h"

namespace norvane {

/// Adds to re[p] and im[p], p < count, the m RC terms with amplitudes amp[k] and time constants
/// tau[k] at the frequencies f[p], term after term: in the impedance model bk / d to the real
/// and bk x / d subtracted from the imaginary part, in the admittance model bk x x / d and
/// bk x / d added, x = f tau, d = 1 + x^2. Every path gives the same bits.
void AddRcTerms(KKModel model, const double* f, int count, const double* amp, const double* tau, int m, double* re,
                double* im, KernelPath path = BestKernelPath());

}  // namespace norvane
