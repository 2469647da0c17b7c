// Short vectors of doubles for the inner loops of the KK fit, and the switches that pick them.
#pragma once

#include <cstdint>
#include <cstring>

// GCC and Clang have vector types of their own, with element-wise arithmetic that rounds each
// lane exactly as the scalar operation would; other compilers get plain loops (which a build
// may also ask for with -DNORVANE_KK_VECTOR_EXTENSIONS=0, to test them).
#ifndef NORVANE_KK_VECTOR_EXTENSIONS
#if defined(__GNUC__) || defined(__clang__)
#define NORVANE_KK_VECTOR_EXTENSIONS 1
#else
#define NORVANE_KK_VECTOR_EXTENSIONS 0
#endif
#endif

// The four-lane path is compiled for x86-64 only and chosen at run time. Only "avx2" is enabled
// for it, not "fma", so that no multiply and add are fused into one rounding.
#if NORVANE_KK_VECTOR_EXTENSIONS && defined(__x86_64__)
#define NORVANE_KK_HAVE_AVX2_PATH 1
#define NORVANE_KK_AVX2_TARGET __attribute__((target("avx2")))
#else
#define NORVANE_KK_HAVE_AVX2_PATH 0
#endif

// The eight-lane path likewise, for processors with AVX-512. The instruction set brings fused
// multiply-add with it: the files with eight-lane kernels are compiled with -ffp-contract=off
// (cmake/NorvaneLayers.cmake), so that no product and sum are fused into one rounding.
#if NORVANE_KK_HAVE_AVX2_PATH
#define NORVANE_KK_HAVE_AVX512_PATH 1
#define NORVANE_KK_AVX512_TARGET __attribute__((target("avx512f")))
#else
#define NORVANE_KK_HAVE_AVX512_PATH 0
#endif

#if NORVANE_KK_VECTOR_EXTENSIONS
// The kernels are templates over the lane type; inlined into a function compiled for AVX2 they
// are compiled for it too. Vectors never cross a call that is not inlined, since the two
// targets pass them differently.
#define NORVANE_KK_INLINE [[gnu::always_inline]] inline
#else
#define NORVANE_KK_INLINE inline
#endif

namespace norvane::lanes {

/// One double: the lane type of compilers without vector types.
struct One {
    static constexpr int W = 1;
    using D = double;
    using U = std::uint64_t;
    using UnalignedD = double;
    using UnalignedU = std::uint64_t;
};

#if NORVANE_KK_VECTOR_EXTENSIONS

/// Two doubles: SSE2 on x86-64, NEON on ARM64, pairs of scalars elsewhere.
struct Two {
    static constexpr int W = 2;
    using D = double __attribute__((vector_size(16)));
    using U = std::uint64_t __attribute__((vector_size(16)));
    // The same at the alignment of a double, for loads and stores anywhere in an array;
    // typedefs, as Clang does not lower the alignment of an alias declaration.
    typedef double UnalignedD __attribute__((vector_size(16), aligned(8), may_alias));
    typedef std::uint64_t UnalignedU __attribute__((vector_size(16), aligned(8), may_alias));
};

/// Four doubles, for the AVX2 path.
struct Four {
    static constexpr int W = 4;
    using D = double __attribute__((vector_size(32)));
    using U = std::uint64_t __attribute__((vector_size(32)));
    typedef double UnalignedD __attribute__((vector_size(32), aligned(8), may_alias));
    typedef std::uint64_t UnalignedU __attribute__((vector_size(32), aligned(8), may_alias));
};

/// Eight doubles, for the AVX-512 path.
struct Eight {
    static constexpr int W = 8;
    using D = double __attribute__((vector_size(64)));
    using U = std::uint64_t __attribute__((vector_size(64)));
    typedef double UnalignedD __attribute__((vector_size(64), aligned(8), may_alias));
    typedef std::uint64_t UnalignedU __attribute__((vector_size(64), aligned(8), may_alias));
};

#endif

/// The portable path's lanes.
#if NORVANE_KK_VECTOR_EXTENSIONS
using Portable = Two;
#else
using Portable = One;
#endif

/// Loads or stores L::W consecutive doubles (or masks) at any alignment. Vectors are passed by
/// reference: passed by value they would need the same target on both sides of the call.
template <class L>
NORVANE_KK_INLINE void load(typename L::D& v, const double* p)
{
    v = *reinterpret_cast<const typename L::UnalignedD*>(p);
}

template <class L>
NORVANE_KK_INLINE void load(typename L::U& v, const std::uint64_t* p)
{
    v = *reinterpret_cast<const typename L::UnalignedU*>(p);
}

template <class L>
NORVANE_KK_INLINE void store(double* p, const typename L::D& v)
{
    *reinterpret_cast<typename L::UnalignedD*>(p) = v;
}

/// out = the bits of v and mask, lane by lane.
template <class D, class U>
NORVANE_KK_INLINE void andBits(D& out, const D& v, const U& mask)
{
    U bits;
    std::memcpy(&bits, &v, sizeof bits);
    bits &= mask;
    std::memcpy(&out, &bits, sizeof out);
}

/// Lane q of v.
template <class D>
NORVANE_KK_INLINE double lane(const D& v, int q)
{
    double x;
    std::memcpy(&x, reinterpret_cast<const char*>(&v) + q * sizeof(double), sizeof x);
    return x;
}

}  // namespace norvane::lanes
