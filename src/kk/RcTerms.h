// The real and imaginary part of one RC term of the KK models, per unit of its parameter, on
// doubles or on vectors of them (which round each lane alike).
#pragma once

#include "kk/NormalEquations.h"
#include "kk/VectorLanes.h"

// Each product and each sum is rounded on its own, on every compiler and processor.
#if defined(__clang__)
#pragma clang fp contract(off)
#endif

namespace norvane {

/// The terms at x = F tau as the normal equations are accumulated from them.
template <KKModel Model, class D>
NORVANE_KK_INLINE void rcTerm(const D& x, D& u, D& v)
{
    const D d = 1.0 + x * x;
    if constexpr (Model == KKModel::Impedance) {
        u = 1.0 / d;
        v = -x / d;
    } else {
        u = x * x / d;
        v = x / d;
    }
}

/// The same with one reciprocal and products: within an ulp of rcTerm at half the divisions.
template <KKModel Model, class D>
NORVANE_KK_INLINE void rcTermFast(const D& x, D& u, D& v)
{
    const D inv = 1.0 / (1.0 + x * x);
    if constexpr (Model == KKModel::Impedance) {
        u = inv;
        v = -x * inv;
    } else {
        u = x * x * inv;
        v = x * inv;
    }
}

}  // namespace norvane
