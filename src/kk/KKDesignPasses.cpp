// The gradient and the moved model values of a refinement step, from the kept RC terms.
#include "kk/KKDesignPasses.h"

#include <cassert>

#include "solvers/KernelPath.h"
#include "solvers/VectorLanes.h"

#if defined(__clang__)
#pragma clang fp contract(off)
#endif

namespace norvane {

namespace {

// The RC terms' share of the gradient: for each term, the sum over the points in order of its
// kept real and imaginary parts times the point's weighted residuals (re[p], im[p]). Four
// vectors of terms are summed at once, in registers, so that the sums do not wait on one
// another.
template <class L>
NORVANE_KK_INLINE void rcGradient(const double* terms, int count, int m, const double* re, const double* im, double* g)
{
    using D = typename L::D;
    // Held as size_t so that stride * p is worked out in that width and not in int.
    const std::size_t stride = static_cast<std::size_t>(2 * m);
    // Terms are taken in groups, then single vectors, then one by one. If W is 4, Group is 16, and
    // m = 23 gives one group (k = 0..15), one vector (16..19) and three single terms (20..22).
    constexpr int Group = 4 * L::W;
    int k = 0;
    if constexpr (L::W > 1) {
        for (; k + Group <= m; k += Group) {
            D acc[4] = {}, u, v;
            for (int p = 0; p < count; ++p) {
                const double* at = terms + stride * p + k;
                for (int q = 0; q < 4; ++q) {
                    lanes::load<L>(u, at + q * L::W);
                    lanes::load<L>(v, at + m + q * L::W);
                    // The two products are added to each other first and their sum then goes to
                    // acc. The scalar loop below must keep this grouping, since another one could
                    // round differently and make an entry depend on the width that computed it.
                    acc[q] += u * re[p] + v * im[p];
                }
            }
            // Stores overwrite g and do not add to it, so each entry must get its whole sum over
            // the points in one pass.
            for (int q = 0; q < 4; ++q) lanes::store<L>(g + k + q * L::W, acc[q]);
        }
        for (; k + L::W <= m; k += L::W) {
            D acc = {}, u, v;
            for (int p = 0; p < count; ++p) {
                lanes::load<L>(u, terms + stride * p + k);
                lanes::load<L>(v, terms + stride * p + m + k);
                acc += u * re[p] + v * im[p];
            }
            lanes::store<L>(g + k, acc);
        }
    }
    // Takes up at the k the vector loops left, or does all m terms when W is 1.
    for (; k < m; ++k) {
        double acc = 0.0;
        for (int p = 0; p < count; ++p) acc += terms[stride * p + k] * re[p] + terms[stride * p + m + k] * im[p];
        g[k] = acc;
    }
}

void rcGradientPortable(const double* terms, int count, int m, const double* re, const double* im, double* g)
{
    rcGradient<lanes::Portable>(terms, count, m, re, im, g);
}

#if NORVANE_KK_HAVE_AVX2_PATH
// May be called only once BestKernelPath() has returned Avx2, as gradient() checks.
NORVANE_KK_AVX2_TARGET void rcGradientAvx2(const double* terms, int count, int m, const double* re, const double* im,
                                           double* g)
{
    rcGradient<lanes::Four>(terms, count, m, re, im, g);
}
#endif

// The imaginary part per unit parameter of the capacitive (or, with inductive, the inductive)
// term at frequency f.
double reactive(KKModel model, bool inductive, double f)
{
    // The != acts as an exclusive or: the impedance model's capacitive term and the admittance
    // model's inductive term take -1/f, the other two take f. At f = 2 that is -0.5 or 2. The -1/f
    // cases need a nonzero f.
    return (model == KKModel::Impedance) != inductive ? -1.0 / f : f;
}

}  // namespace

// Weights and targets are copied here, but m_f points into s, so s must outlive this object and
// keep its frequencies unchanged.
KKDesignPasses::KKDesignPasses(KKModel model, const SharedState& s, std::uint16_t first, std::uint16_t last, int m,
                               bool addCap, bool addInd)
    : m_model(model),
      m_count(last - first + 1),
      m_m(m),
      m_addCap(addCap),
      m_addInd(addInd),
      m_f(s.FreqData.data() + (first - 1)),
      m_terms(new double[static_cast<std::size_t>(2 * m) * (last - first + 1)]),
      m_weight(static_cast<std::size_t>(2 * m_count)),
      m_target(static_cast<std::size_t>(2 * m_count))
{
    // The 3 leaves room for the resistive, capacitive and inductive unknowns, whether or not the
    // last two are added.
    assert(m >= 0 && m + 3 <= MaxFitParams && first <= last);
    for (int p = 0; p < m_count; ++p) {
        const KKPointWeights w = KKWeightsAt(model, s, first + p);
        // For first = 5 and last = 7, m_count is 3, and point 6 (p = 1) fills rows 1 and 4.
        m_target[p] = w.targetRe, m_target[m_count + p] = w.targetIm;
        m_weight[p] = w.wRe, m_weight[m_count + p] = w.wIm;
        m_targetSquares += w.wRe * w.targetRe * w.targetRe + w.wIm * w.targetIm * w.targetIm;
    }
}

double KKDesignPasses::weightedSquares(std::span<const double> fitted) const
{
    assert(fitted.size() == static_cast<std::size_t>(rows()));
    double sum = 0.0;
    for (int i = 0; i < rows(); ++i) {
        const double d = m_target[i] - fitted[i];
        sum += m_weight[i] * d * d;
    }
    return sum;
}

void KKDesignPasses::gradient(std::span<const double> fitted, std::span<double> g) const
{
    assert(fitted.size() == static_cast<std::size_t>(rows()) && g.size() >= static_cast<std::size_t>(cols()));
    std::vector<double> weighted(static_cast<std::size_t>(rows()));
    // The weights enter the gradient only here, so the kept terms must be unweighted; move()
    // relies on the same.
    for (int i = 0; i < rows(); ++i) weighted[i] = m_weight[i] * (m_target[i] - fitted[i]);
    const double* re = weighted.data();
    const double* im = re + m_count;
    for (int k = 0; k < cols(); ++k) g[k] = 0.0;
    // Each entry adds the same products in the same order on every path.
#if NORVANE_KK_HAVE_AVX2_PATH
    if (BestKernelPath() == KernelPath::Avx2) rcGradientAvx2(m_terms.get(), m_count, m_m, re, im, g.data());
    else rcGradientPortable(m_terms.get(), m_count, m_m, re, im, g.data());
#else
    rcGradientPortable(m_terms.get(), m_count, m_m, re, im, g.data());
#endif
    // The resistive column is 1 in the real rows and 0 in the imaginary ones, and the reactive
    // columns are the reverse case, with entries in the imaginary rows only. Hence one sum over re
    // and two over im.
    double resistive = 0.0, cap = 0.0, ind = 0.0;
    for (int p = 0; p < m_count; ++p) {
        resistive += re[p];
        if (m_addCap) cap += reactive(m_model, false, m_f[p]) * im[p];
        if (m_addInd) ind += reactive(m_model, true, m_f[p]) * im[p];
    }
    // Columns close up when a term is absent. With m = 10 the resistive entry is g[10], and the
    // inductive one is g[12] after a capacitive term but g[11] without it.
    int next = m_m;
    g[next++] = resistive;
    if (m_addCap) g[next++] = cap;
    if (m_addInd) g[next] = ind;
}

void KKDesignPasses::move(std::span<double> fitted, std::span<const double> step) const
{
    assert(fitted.size() == static_cast<std::size_t>(rows()) && step.size() >= static_cast<std::size_t>(cols()));
    const double resistive = step[m_m];
    const double cap = m_addCap ? step[m_m + 1] : 0.0;
    // Must follow the column order gradient() writes, or the step would be applied to the wrong
    // term.
    const double ind = m_addInd ? step[m_m + (m_addCap ? 2 : 1)] : 0.0;
    for (int p = 0; p < m_count; ++p) {
        const double* terms = m_terms.get() + static_cast<std::size_t>(2 * m_m) * p;
        double re = fitted[p], im = fitted[m_count + p];
        for (int k = 0; k < m_m; ++k) {
            re += terms[k] * step[k];
            im += terms[m_m + k] * step[k];
        }
        re += resistive;
        // The test is needed even though cap is 0.0 when the term is absent: at f = 0 the factor
        // -1/f is infinite, and its product with 0 is NaN.
        if (m_addCap) im += reactive(m_model, false, m_f[p]) * cap;
        if (m_addInd) im += reactive(m_model, true, m_f[p]) * ind;
        fitted[p] = re, fitted[m_count + p] = im;
    }
}

}  // namespace norvane
