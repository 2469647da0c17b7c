// The QD library's double-double number (dd_real: an unevaluated sum of two doubles, about 106
// significant bits) as a scalar of Eigen's matrices and decompositions.
//
// QD's error-free transformations need every product and sum rounded on its own: a file that
// includes this header is compiled with -ffp-contract=off (see cmake/NorvaneLayers.cmake), so
// that no multiply and add are fused into one rounding.
#pragma once

#include <concepts>
#include <limits>

#include <qd/dd_real.h>

#include <Eigen/Core>

namespace norvane {

/// dd_real with its arithmetic, its square root and its comparisons, which it takes from QD
/// (the base class's namespace lends them), and one thing more that Eigen asks of a scalar: a
/// conversion from its index type, which dd_real, having constructors from int and double
/// alike, finds ambiguous.
struct DoubleDouble : dd_real {
    using dd_real::dd_real;
    DoubleDouble() = default;
    DoubleDouble(const dd_real& x) : dd_real(x) {}  // what QD's operators give
    template <std::integral I>
    DoubleDouble(I n) : dd_real(static_cast<double>(n))  // implicit, as from int
    {}
};

}  // namespace norvane

template <>
class std::numeric_limits<norvane::DoubleDouble> : public std::numeric_limits<dd_real> {};

namespace Eigen {

template <>
struct NumTraits<norvane::DoubleDouble> : GenericNumTraits<norvane::DoubleDouble> {
    using Scalar = norvane::DoubleDouble;
    enum {
        IsInteger = 0,
        IsSigned = 1,
        IsComplex = 0,
        RequireInitialization = 1,
        ReadCost = 2,
        // About the operations of QD's addition and multiplication, counted in doubles'.
        AddCost = 11,
        MulCost = 10,
    };
    using Real = Scalar;
    using NonInteger = Scalar;
    using Literal = Scalar;
    using Nested = Scalar;

    /// 2^-104: the gap between 1 and the next double-double.
    static Scalar epsilon() { return Scalar(dd_real::_eps); }
    /// What Eigen's fuzzy comparisons allow: a thousand rounding units.
    static Scalar dummy_precision() { return Scalar(1e3 * dd_real::_eps); }
    static Scalar highest() { return dd_real::_max; }
    static Scalar lowest() { return -dd_real::_max; }
    static Scalar infinity() { return dd_real::_inf; }
    static Scalar quiet_NaN() { return dd_real::_nan; }
    static int digits() { return 106; }
    static int digits10() { return 31; }
};

namespace internal {

/// `.cast<double>()`: the double nearest to the sum of the two parts.
template <>
struct cast_impl<norvane::DoubleDouble, double> {
    static double run(const norvane::DoubleDouble& x) { return to_double(x); }
};

}  // namespace internal
}  // namespace Eigen
