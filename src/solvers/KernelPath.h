// The instruction sets the KK fit's solver and accumulation can run on, chosen once per process.
#pragma once

#include <cstdint>

namespace norvane {

/// A code path of the inner loops. Every path gives bit-for-bit the same results: the paths
/// differ only in how many matrix entries one instruction handles, never in the order or kind
/// of the operations on one entry (no fused multiply-add anywhere).
enum class KernelPath : std::uint8_t {
    /// Plain C++ (on GCC and Clang, two-lane vectors, the width every x86-64 and ARM64 has).
    Portable,
    /// Four-lane vectors on x86-64 processors with AVX2, built with GCC or Clang.
    Avx2,
    /// Eight-lane vectors on x86-64 processors with AVX-512 (its foundation set).
    Avx512,
};

/// Whether this build and this processor can run the path; Portable always can.
[[nodiscard]] bool KernelPathAvailable(KernelPath path);

/// The widest path available, determined on the first call. The environment variable
/// NORVANE_KERNEL_PATH set to "portable" or "avx2" caps it at that path (so that the tests can
/// run the narrower paths on any machine); other values leave it as found.
[[nodiscard]] KernelPath BestKernelPath();

/// Whether BestKernelPath() was capped at the portable path: then the exact solve, too, takes
/// its portable build (see LeastSquaresKernels.h).
[[nodiscard]] bool PortablePathForced();

}  // namespace norvane
