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
};

/// Whether this build and this processor can run the path; Portable always can.
[[nodiscard]] bool KernelPathAvailable(KernelPath path);

/// The widest path available; determined on the first call.
[[nodiscard]] KernelPath BestKernelPath();

}  // namespace norvane
