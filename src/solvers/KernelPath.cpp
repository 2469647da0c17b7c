// Detection of the processor features behind the KK fit's code paths.
#include "solvers/KernelPath.h"

#include <cstdlib>
#include <string_view>

#include "solvers/VectorLanes.h"

namespace norvane {

namespace {

// The widest path the environment allows; Avx512 when it sets no cap.
KernelPath requestedCap()
{
    const char* value = std::getenv("NORVANE_KERNEL_PATH");
    const std::string_view cap = value != nullptr ? value : "";
    if (cap == "portable") return KernelPath::Portable;
    if (cap == "avx2") return KernelPath::Avx2;
    return KernelPath::Avx512;
}

}  // namespace

bool KernelPathAvailable(KernelPath path)
{
    switch (path) {
    case KernelPath::Portable: return true;
    case KernelPath::Avx2:
#if NORVANE_KK_HAVE_AVX2_PATH
        // The compiler's check covers the operating system's support of the wide registers too.
        return __builtin_cpu_supports("avx2");
#else
        return false;
#endif
    case KernelPath::Avx512:
#if NORVANE_KK_HAVE_AVX512_PATH
        return __builtin_cpu_supports("avx512f");
#else
        return false;
#endif
    }
    return false;
}

KernelPath BestKernelPath()
{
    static const KernelPath best = [] {
        const KernelPath cap = requestedCap();
        for (KernelPath path : {KernelPath::Avx512, KernelPath::Avx2})
            if (path <= cap && KernelPathAvailable(path)) return path;
        return KernelPath::Portable;
    }();
    return best;
}

bool PortablePathForced()
{
    return requestedCap() == KernelPath::Portable;
}

}  // namespace norvane
