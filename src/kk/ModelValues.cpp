// The RC terms of the model values, a vector of points at a time on each code path.
#include "kk/ModelValues.h"

#include "kk/ModelTerms.h"
#include "solvers/VectorLanes.h"

// Each product and each sum is rounded on its own, on every compiler and processor.
#if defined(__clang__)
#pragma clang fp contract(off)
#endif

namespace norvane {

namespace {

// One term at the points of one vector (or one point).
template <KKModel Model, class D>
NORVANE_KK_INLINE void addTerm(const D& f, double bk, double tk, D& re, D& im)
{
    D termRe, termIm;
    // With bk = 2 and x = 1, d is 2: the impedance model adds 1 to re and -1 to im, the admittance
    // model 1 to both.
    RcTerm<Model>(D(f * tk), bk, termRe, termIm);
    re += termRe;
    im += termIm;
}

// Terms form the outer loop, so each point receives them in the order k = 0 to m - 1 at every lane
// width; another order could round the sums differently. f is read again for each term, so re and
// im must not overlap it.
template <class L, KKModel Model>
NORVANE_KK_INLINE void addTerms(const double* f, int count, const double* amp, const double* tau, int m, double* re,
                                double* im)
{
    for (int k = 0; k < m; ++k) {
        const double bk = amp[k], tk = tau[k];
        int p = 0;
        if constexpr (L::W > 1) {
            typename L::D fv, r, i;
            // With 11 points and four lanes, the vectors start at p = 0 and 4, and points 8 to 10
            // are left to the scalar loop.
            for (; p + L::W <= count; p += L::W) {
                lanes::load<L>(fv, f + p);
                // The sums continue from what re and im already hold, so the caller must have set
                // them beforehand.
                lanes::load<L>(r, re + p);
                lanes::load<L>(i, im + p);
                addTerm<Model>(fv, bk, tk, r, i);
                lanes::store<L>(re + p, r);
                lanes::store<L>(im + p, i);
            }
        }
        // The same template with D = double finishes the tail, or does all points when L has one
        // lane.
        for (; p < count; ++p) addTerm<Model>(f[p], bk, tk, re[p], im[p]);
    }
}
// The model is chosen once here, which keeps the branch out of the loops over terms and points.
template <class L>
NORVANE_KK_INLINE void addAll(KKModel model, const double* f, int count, const double* amp, const double* tau, int m,
                              double* re, double* im)
{
    if (model == KKModel::Impedance)
        addTerms<L, KKModel::Impedance>(f, count, amp, tau, m, re, im);
    else
        addTerms<L, KKModel::Admittance>(f, count, amp, tau, m, re, im);
}

void addPortable(KKModel model, const double* f, int count, const double* amp, const double* tau, int m, double* re,
                 double* im)
{
    addAll<lanes::Portable>(model, f, count, amp, tau, m, re, im);
}

#if NORVANE_KK_HAVE_AVX2_PATH
NORVANE_KK_AVX2_TARGET void addAvx2(KKModel model, const double* f, int count, const double* amp, const double* tau,
                                    int m, double* re, double* im)
{
    addAll<lanes::Four>(model, f, count, amp, tau, m, re, im);
}
#endif

#if NORVANE_KK_HAVE_AVX512_PATH
NORVANE_KK_AVX512_TARGET void addAvx512(KKModel model, const double* f, int count, const double* amp, const double* tau,
                                        int m, double* re, double* im)
{
    addAll<lanes::Eight>(model, f, count, amp, tau, m, re, im);
}
#endif

}  // namespace

// An Avx512 request that cannot be met goes straight to the portable path, without trying AVX2.
// With m or count 0, re and im stay unchanged.
void AddRcTerms(KKModel model, const double* f, int count, const double* amp, const double* tau, int m, double* re,
                double* im, KernelPath path)
{
#if NORVANE_KK_HAVE_AVX512_PATH
    if (path == KernelPath::Avx512 && KernelPathAvailable(path)) {
        addAvx512(model, f, count, amp, tau, m, re, im);
        return;
    }
#endif
#if NORVANE_KK_HAVE_AVX2_PATH
    if (path == KernelPath::Avx2 && KernelPathAvailable(path)) {
        addAvx2(model, f, count, amp, tau, m, re, im);
        return;
    }
#else
    (void)path;
#endif
    addPortable(model, f, count, amp, tau, m, re, im);
}

}  // namespace norvane
