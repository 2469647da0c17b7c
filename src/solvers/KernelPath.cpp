// Detection of the processor features behind the KK fit's code paths.
#include "solvers/KernelPath.h"

#include "solvers/VectorLanes.h"

namespace norvane {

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
    }
    return false;
}

KernelPath BestKernelPath()
{
    static const KernelPath best = KernelPathAvailable(KernelPath::Avx2) ? KernelPath::Avx2 : KernelPath::Portable;
    return best;
}

}  // namespace norvane
