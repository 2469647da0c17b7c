// Tests that every code path of the solver, of the accumulation and of the model values gives
// the very bits of a plain implementation of the same arithmetic, written out here element by
// element.
#include <gtest/gtest.h>

#include <ostream>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kk/KKFit.h"
#include "kk/ModelValues.h"
#include "kk/NormalEquations.h"
#include "solvers/GaussJordan.h"
#include "solvers/KernelPath.h"
#include "solvers/LeastSquaresKernels.h"

namespace norvane {
namespace {

std::vector<KernelPath> AvailablePaths()
{
    std::vector<KernelPath> paths;
    for (KernelPath p : {KernelPath::Portable, KernelPath::Avx2, KernelPath::Avx512})
        if (KernelPathAvailable(p)) paths.push_back(p);
    return paths;
}

const char* PathName(KernelPath p)
{
    switch (p) {
    case KernelPath::Portable: return "Portable";
    case KernelPath::Avx2: return "Avx2";
    case KernelPath::Avx512: return "Avx512";
    }
    return "?";
}

// Stricter than ==: 0.0 and -0.0 count as different, and a NaN equals itself when the bits agree.
bool SameBits(double x, double y)
{
    return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
}

/// Gauss-Jordan elimination with full pivoting, one element at a time in the textbook order:
/// the pivot is the last element of largest magnitude in row-then-column order.
GaussJResult PlainGaussJordan(TFitMatrix& a, int n, TFitVector& b)
{
    // uses[j] counts how often column j supplied the pivot. rowOf and colOf remember the exchange
    // of each step for the unscrambling at the end; index 0 is unused.
    std::vector<int> uses(n + 1, 0), rowOf(n + 1), colOf(n + 1);
    int pivotRow = 1, pivotCol = 1;
    for (int i = 1; i <= n; ++i) {
        double big = 0.0;
        for (int j = 1; j <= n; ++j) {
            if (uses[j] == 1) continue;
            for (int k = 1; k <= n; ++k) {
                if (uses[k] == 0) {
                    // The >= makes the last of equal magnitudes win, which the tested solvers must
                    // copy to get the same bits. It also accepts zero, so a block of zeros still
                    // yields a pivot, which is then refused as SingularPause2.
                    if (std::fabs(a[j][k]) >= big) big = std::fabs(a[j][k]), pivotRow = j, pivotCol = k;
                } else if (uses[k] > 1) {
                    // A count above one means the previous search found no candidate and kept the
                    // old pivot, as happens when the remaining entries are NaN.
                    return GaussJResult::SingularPause1;
                }
            }
        }
        ++uses[pivotCol];
        // The row exchange puts the pivot on the diagonal and b moves along, so row pivotCol ends
        // up holding that unknown's solution. Columns are not moved here, just noted.
        if (pivotRow != pivotCol) {
            for (int l = 1; l <= n; ++l) std::swap(a[pivotRow][l], a[pivotCol][l]);
            std::swap(b[pivotRow], b[pivotCol]);
        }
        rowOf[i] = pivotRow, colOf[i] = pivotCol;
        if (a[pivotCol][pivotCol] == 0.0) return GaussJResult::SingularPause2;
        const double p = 1.0 / a[pivotCol][pivotCol];
        // Writing 1 over the pivot before scaling lets the inverse grow in the same storage: for n
        // = 1 with a = 4 and b = 2, p is 0.25, a becomes 0.25 and b 0.5. Zeroing a[ll][pivotCol]
        // before the row subtraction below does the same for the other rows. Multiplying by p
        // instead of dividing affects the rounding, so it is part of the reference.
        a[pivotCol][pivotCol] = 1.0;
        for (int l = 1; l <= n; ++l) a[pivotCol][l] *= p;
        b[pivotCol] *= p;
        for (int ll = 1; ll <= n; ++ll) {
            if (ll == pivotCol) continue;
            const double d = a[ll][pivotCol];
            a[ll][pivotCol] = 0.0;
            for (int l = 1; l <= n; ++l) a[ll][l] -= a[pivotCol][l] * d;
            b[ll] -= b[pivotCol] * d;
        }
    }
    // The row exchanges left the inverse with its columns permuted; undoing them last to first
    // restores the order. b needs no such step.
    for (int l = n; l >= 1; --l)
        if (rowOf[l] != colOf[l])
            for (int k = 1; k <= n; ++k) std::swap(a[k][rowOf[l]], a[k][colOf[l]]);
    return GaussJResult::Solved;
}

/// The normal equations summed point by point: A[i][j] += w' u_i u_j + w'' v_i v_j for i <= j.
void PlainNormalEquations(KKModel model, const SharedState& s, int first, int last, const TFitVector& tau, int m,
                          TFitMatrix& a, TFitVector& b)
{
    // Adds to a and b without clearing them, so the caller has to hand in zeros, and fills just
    // the upper triangle; callers that solve the system mirror it first. Points are the outer
    // loop, which fixes the order of the additions and with it the rounding of the sums.
    const bool imp = model == KKModel::Impedance;
    for (int p = first; p <= last; ++p) {
        const double f = s.FreqData[p];
        std::vector<double> u(m + 3), v(m + 3);
        for (int k = 0; k < m; ++k) {
            const double x = f * tau[k + 1];
            u[k] = imp ? 1.0 / (1.0 + x * x) : x * x / (1.0 + x * x);
            v[k] = imp ? -x / (1.0 + x * x) : x / (1.0 + x * x);
        }
        u[m] = 1.0, v[m] = 0.0, u[m + 1] = u[m + 2] = 0.0;
        v[m + 1] = imp ? -1.0 / f : f;
        v[m + 2] = imp ? f : -1.0 / f;
        double wRe = s.WeightRe[p], wIm = s.WeightIm[p], tRe = s.ZReData[p], tIm = s.ZImData[p];
        if (!imp) {
            const double ws = wRe * wRe + wIm * wIm, zs = tRe * tRe + tIm * tIm;
            wRe /= ws, wIm /= ws, tRe /= zs, tIm = -tIm / zs;
        }
        for (int i = 0; i < m + 3; ++i) {
            // The products group from the left, (w u_i) u_j, and the two are summed before being
            // added to the entry. Another grouping would agree to rounding but not necessarily to
            // the bit.
            for (int j = i; j < m + 3; ++j) a[i + 1][j + 1] += wRe * u[i] * u[j] + wIm * v[i] * v[j];
            b[i + 1] += wRe * u[i] * tRe + wIm * v[i] * tIm;
        }
    }
}

/// A small deterministic generator: the same numbers on every platform.
struct Numbers {
    std::mt19937_64 rng;
    explicit Numbers(std::uint64_t seed) : rng(seed) {}
    // The standard fixes the output of mt19937_64 but not that of the library's distributions, so
    // the conversion is done by hand: the top 53 bits scaled by 2^-53, which is exact and stays
    // below 1.
    double unit() { return std::ldexp(double(rng() >> 11), -53); }  // [0, 1)
    int small() { return int(rng() % 7) - 3; }                      // -3..3, many ties
};

/// A spectrum with irregular values and weights over `points` frequencies spanning six decades.
std::unique_ptr<SharedState> IrregularSpectrum(int points, std::uint64_t seed)
{
    Numbers num(seed);
    auto s = std::make_unique<SharedState>();
    s->NumPoints = static_cast<std::uint16_t>(points);
    for (int p = 1; p <= points; ++p) {
        s->FreqData[p] = 0.05 * std::pow(1e6, (p - 1) / double(points - 1));
        s->ZReData[p] = 5.0 + 200.0 * num.unit();
        s->ZImData[p] = -150.0 * num.unit();
        s->WeightRe[p] = 1e-4 + num.unit() * 1e-3;
        // At every third point both weights are equal, elsewhere they are drawn separately, so a
        // spectrum holds both situations. The order of the draws is part of the data: adding one
        // would change the values drawn after it.
        s->WeightIm[p] = p % 3 == 0 ? s->WeightRe[p] : 1e-4 + num.unit() * 1e-3;
    }
    return s;
}

struct MatrixCase {
    const char* name;
    int n;
    int kind;  // 0: small integers (ties, zeros), 1: reals of mixed size and sign, 2: normal equations
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const MatrixCase& c, std::ostream* os)
{
    *os << "{" << ::testing::PrintToString(std::string(c.name ? c.name : "")) << ", " << static_cast<long long>(c.n)
        << ", " << static_cast<long long>(c.kind) << "}";
}

const MatrixCase kMatrixCases[] = {
    {"OneUnknown", 1, 1},    {"ThreeTies", 3, 0},     {"FiveTies", 5, 0},      {"SevenTies", 7, 0},
    {"ThirteenTies", 13, 0}, {"MixedReals18", 18, 1}, {"MixedReals41", 41, 1}, {"FullSizeTies", 80, 0},
    {"KKSystem39", 39, 2},   {"KKSystem80", 80, 2},
};

/// The leading n x n block and right-hand side of a case; entries outside it hold a sentinel.
void FillCase(const MatrixCase& c, TFitMatrix& a, TFitVector& b)
{
    // The sentinel lets a comparison over the full arrays reveal a write outside the leading
    // block.
    for (int i = 1; i <= MaxFitParams; ++i) {
        a[i].fill(-77.25);
        b[i] = -77.25;
    }
    // The seed depends on the size alone, so filling two matrices for the same case gives the same
    // numbers, which the solve tests rely on.
    Numbers num(1000 + c.n);
    if (c.kind == 2) {
        // The normal equations of a fit with n - 3 time constants: badly conditioned and symmetric.
        const int m = c.n - 3;
        auto s = IrregularSpectrum(90, 7);
        TFitVector tau;
        SetTauValues(s->FreqData, 1, 90, static_cast<std::uint16_t>(m), tau);
        // The sums need zeros to start from, but fill clears whole rows, so the sentinel columns
        // beyond n are restored afterwards.
        for (int i = 1; i <= c.n; ++i) a[i].fill(0.0), b[i] = 0.0;
        PlainNormalEquations(KKModel::Impedance, *s, 1, 90, tau, m, a, b);
        MirrorNormalEquations(a, c.n);
        for (int i = c.n + 1; i <= MaxFitParams; ++i) a[i].fill(-77.25), b[i] = -77.25;
        for (int i = 1; i <= c.n; ++i)
            for (int j = c.n + 1; j <= MaxFitParams; ++j) a[i][j] = -77.25;
        return;
    }
    for (int i = 1; i <= c.n; ++i) {
        for (int j = 1; j <= c.n; ++j)
            a[i][j] = c.kind == 0 ? double(num.small()) : std::ldexp(num.unit() - 0.5, int(num.rng() % 40) - 20);
        if (c.kind == 0) a[i][i] += 8.0;  // ties everywhere, yet well away from singular
        b[i] = num.unit() - 0.5;
    }
}

class KernelPathSolveTest : public ::testing::TestWithParam<MatrixCase> {};

TEST_P(KernelPathSolveTest, EveryPathGivesThePlainSolversBits)
{
    const MatrixCase& c = GetParam();
    auto expected = std::make_unique<TFitMatrix>();
    TFitVector expectedB;
    FillCase(c, *expected, expectedB);
    ASSERT_EQ(PlainGaussJordan(*expected, c.n, expectedB), GaussJResult::Solved);
    for (KernelPath path : AvailablePaths()) {
        SCOPED_TRACE(PathName(path));
        auto a = std::make_unique<TFitMatrix>();
        TFitVector b;
        FillCase(c, *a, b);
        ASSERT_EQ(GAUSSJ(*a, c.n, b, path), GaussJResult::Solved);
        for (int i = 1; i <= MaxFitParams; ++i) {
            for (int j = 1; j <= MaxFitParams; ++j)
                ASSERT_TRUE(SameBits((*a)[i][j], (*expected)[i][j])) << i << "," << j;
            ASSERT_TRUE(SameBits(b[i], expectedB[i])) << i;
        }
        // The solve without the inverse: the same solution bits.
        FillCase(c, *a, b);
        // The matrix had to be filled again because GAUSSJ overwrote it. Its contents after this
        // call are not compared, since the inverse is not part of this solver's result.
        ASSERT_EQ(GaussJordanSolve(*a, c.n, b, path), GaussJResult::Solved);
        for (int i = 1; i <= MaxFitParams; ++i) ASSERT_TRUE(SameBits(b[i], expectedB[i])) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Matrices, KernelPathSolveTest, ::testing::ValuesIn(kMatrixCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KernelPath, SingularMatrixStopsAtTheSamePointOnEveryPath)
{
    // Column 4 of a 9 x 9 system is all zeros once its row is exchanged away.
    MatrixCase c{"Singular", 9, 0};
    auto expected = std::make_unique<TFitMatrix>();
    TFitVector expectedB;
    FillCase(c, *expected, expectedB);
    // With row and column 4 both zero, a pivot there is taken when nothing larger is left, and its
    // value 0 gives SingularPause2. The untouched copies made next are needed because the solvers
    // work in place.
    for (int k = 1; k <= c.n; ++k) (*expected)[k][4] = (*expected)[4][k] = 0.0;
    auto original = std::make_unique<TFitMatrix>(*expected);
    const TFitVector originalB = expectedB;
    ASSERT_EQ(PlainGaussJordan(*expected, c.n, expectedB), GaussJResult::SingularPause2);
    for (KernelPath path : AvailablePaths()) {
        SCOPED_TRACE(PathName(path));
        auto a = std::make_unique<TFitMatrix>(*original);
        TFitVector b = originalB;
        ASSERT_EQ(GAUSSJ(*a, c.n, b, path), GaussJResult::SingularPause2);
        // Even the failed solve is compared in full: the entries as they stand when it stops must
        // match the plain solver's, so a path may not reorder or postpone work in a way that shows
        // at that moment.
        for (int i = 1; i <= c.n; ++i) {
            for (int j = 1; j <= c.n; ++j) ASSERT_TRUE(SameBits((*a)[i][j], (*expected)[i][j])) << i << "," << j;
            ASSERT_TRUE(SameBits(b[i], expectedB[i])) << i;
        }
        *a = *original;
        b = originalB;
        EXPECT_EQ(GaussJordanSolve(*a, c.n, b, path), GaussJResult::SingularPause2);
    }
}

TEST(KernelPath, SolveWithoutInverseReportsNoNumberToPivotOn)
{
    auto a = std::make_unique<TFitMatrix>();
    TFitVector b;
    for (int n : {1, 2, 5}) {
        for (int i = 1; i <= n; ++i) {
            // data() counts rows from 0, unlike operator[]. No comparison with NaN is true, so the
            // search finds no candidate. The plain solver is not asked here: for n = 1 it would
            // keep its initial pivot (1,1), find it unequal to zero and report Solved.
            a->data()[i - 1].fill(std::nan(""));
            b[i] = 1.0;
        }
        for (KernelPath path : AvailablePaths())
            EXPECT_EQ(GaussJordanSolve(*a, n, b, path), GaussJResult::SingularPause1) << n;
    }
}

struct SumsCase {
    KKModel model;
    int points, first, last, numTau;
};

// A failing row prints its fields.
[[maybe_unused]] void PrintTo(const SumsCase& c, std::ostream* os)
{
    *os << "{" << static_cast<long long>(c.points) << ", " << static_cast<long long>(c.first) << ", "
        << static_cast<long long>(c.last) << ", " << static_cast<long long>(c.numTau) << "}";
}

// Point counts not a multiple of the block, term counts on and off the tile sizes.
const SumsCase kSumsCases[] = {
    {KKModel::Impedance, 50, 1, 50, 36},   {KKModel::Admittance, 50, 1, 50, 36},
    {KKModel::Impedance, 37, 4, 33, 1},    {KKModel::Admittance, 37, 2, 37, 9},
    {KKModel::Impedance, 120, 7, 113, 41}, {KKModel::Admittance, 200, 1, 200, 77},
    {KKModel::Impedance, 200, 1, 200, 77}, {KKModel::Impedance, 12, 3, 9, 0},
};

class KernelPathSumsTest : public ::testing::TestWithParam<SumsCase> {};

// The kept terms are the ones summed, as the design's columns: each term's real parts at the
// points, then its imaginary parts.
void ExpectKeptTerms(const SumsCase& c, const SharedState& s, const TFitVector& tau, const std::vector<double>& terms)
{
    const bool imp = c.model == KKModel::Impedance;
    const int points = c.last - c.first + 1;
    for (int p = 0; p < points; ++p) {
        for (int k = 0; k < c.numTau; ++k) {
            const double x = s.FreqData[c.first + p] * tau[k + 1];
            const double u = imp ? 1.0 / (1.0 + x * x) : x * x / (1.0 + x * x);
            const double v = imp ? -x / (1.0 + x * x) : x / (1.0 + x * x);
            ASSERT_TRUE(SameBits(terms[2 * points * k + p], u)) << p << "," << k;
            ASSERT_TRUE(SameBits(terms[2 * points * k + points + p], v)) << p << "," << k;
        }
    }
}

// "Impedance50Points1To50Tau36" and the like.
std::string SumsCaseName(const ::testing::TestParamInfo<SumsCase>& info)
{
    const SumsCase& c = info.param;
    // The row has no name field, so its values make up the name; all five enter it, which keeps
    // the names distinct.
    return std::string(c.model == KKModel::Impedance ? "Impedance" : "Admittance") + std::to_string(c.points) +
        "Points" + std::to_string(c.first) + "To" + std::to_string(c.last) + "Tau" + std::to_string(c.numTau);
}

TEST_P(KernelPathSumsTest, EveryPathGivesThePlainSumsBits)
{
    const SumsCase& c = GetParam();
    auto s = IrregularSpectrum(c.points, 31 + c.numTau);
    TFitVector tau;
    SetTauValues(s->FreqData, c.first, c.last, c.numTau, tau);
    auto expected = std::make_unique<TFitMatrix>();
    TFitVector expectedB;
    PlainNormalEquations(c.model, *s, c.first, c.last, tau, c.numTau, *expected, expectedB);
    const int count = c.numTau + 3;
    for (KernelPath path : AvailablePaths()) {
        SCOPED_TRACE(PathName(path));
        auto a = std::make_unique<TFitMatrix>();
        TFitVector b;
        const int m = c.numTau, points = c.last - c.first + 1;
        std::vector<double> terms(static_cast<std::size_t>(2 * m * points));
        AccumulateNormalEquations(c.model, *s, c.first, c.last, tau, m, *a, b, path, terms.data());
        for (int i = 1; i <= count; ++i) {
            for (int j = i; j <= count; ++j) ASSERT_TRUE(SameBits((*a)[i][j], (*expected)[i][j])) << i << "," << j;
            ASSERT_TRUE(SameBits(b[i], expectedB[i])) << i;
        }
        ExpectKeptTerms(c, *s, tau, terms);
    }
}

TEST_P(KernelPathSumsTest, EqualWeightsGiveThePlainSumsToRounding)
{
    // With the same weight on both parts of every point the RC terms' block is formed from one
    // sum per term: it must agree with the plain sums to rounding of the products' magnitudes,
    // and every path must give the same bits.
    const SumsCase& c = GetParam();
    auto s = IrregularSpectrum(c.points, 43 + c.numTau);
    for (int p = 1; p <= c.points; ++p) s->WeightIm[p] = s->WeightRe[p];
    TFitVector tau;
    SetTauValues(s->FreqData, c.first, c.last, c.numTau, tau);
    auto expected = std::make_unique<TFitMatrix>();
    TFitVector expectedB;
    PlainNormalEquations(c.model, *s, c.first, c.last, tau, c.numTau, *expected, expectedB);
    const int count = c.numTau + 3, m = c.numTau, points = c.last - c.first + 1;
    auto first = std::make_unique<TFitMatrix>();
    TFitVector firstB;
    for (KernelPath path : AvailablePaths()) {
        SCOPED_TRACE(PathName(path));
        auto a = std::make_unique<TFitMatrix>();
        TFitVector b;
        std::vector<double> terms(static_cast<std::size_t>(2 * m * points));
        AccumulateNormalEquations(c.model, *s, c.first, c.last, tau, m, *a, b, path, terms.data());
        if (path == KernelPath::Portable) *first = *a, firstB = b;
        for (int i = 1; i <= count; ++i) {
            for (int j = i; j <= count; ++j) {
                const double tolerance = 1e-12 * (std::fabs((*expected)[i][j]) + std::fabs((*expected)[i][i]));
                ASSERT_NEAR((*a)[i][j], (*expected)[i][j], tolerance) << i << "," << j;
                ASSERT_TRUE(SameBits((*a)[i][j], (*first)[i][j])) << i << "," << j;
            }
            ASSERT_TRUE(SameBits(b[i], firstB[i])) << i;
        }
        ExpectKeptTerms(c, *s, tau, terms);
    }
    // The right side sums products of either sign: compared against the sums of their magnitudes.
    std::vector<double> magnitude(count + 1, 0.0);
    for (int p = c.first; p <= c.last; ++p) {
        auto one = std::make_unique<TFitMatrix>();
        TFitVector oneB;
        PlainNormalEquations(c.model, *s, p, p, tau, m, *one, oneB);
        for (int i = 1; i <= count; ++i) magnitude[i] += std::fabs(oneB[i]);
    }
    for (int i = 1; i <= count; ++i) EXPECT_NEAR(firstB[i], expectedB[i], 1e-12 * magnitude[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Spectra, KernelPathSumsTest, ::testing::ValuesIn(kSumsCases), SumsCaseName);

TEST_P(KernelPathSumsTest, EveryPathGivesThePlainModelValuesBits)
{
    // The RC terms of the model values, term after term, as the plain loop adds them.
    const SumsCase& c = GetParam();
    auto s = IrregularSpectrum(c.points, 57 + c.numTau);
    TFitVector tau;
    SetTauValues(s->FreqData, c.first, c.last, c.numTau, tau);
    const int count = c.last - c.first + 1;
    const double* f = s->FreqData.data() + (c.first - 1);
    std::vector<double> amp(static_cast<std::size_t>(c.numTau));
    Numbers num(c.points);
    for (double& a : amp) a = 300.0 * (num.unit() - 0.3);
    const bool imp = c.model == KKModel::Impedance;
    // Non-zero starting values show that AddRcTerms adds to what the arrays hold. For the row with
    // no time constants they must come back unchanged.
    std::vector<double> expectedRe(count, 7.5), expectedIm(count, -2.25);
    for (int k = 0; k < c.numTau; ++k) {
        for (int p = 0; p < count; ++p) {
            const double x = f[p] * tau[k + 1];
            const double d = 1.0 + x * x;
            // amp * x * x / d is evaluated from the left; computing x * x first could change the
            // last bit. The terms are added one k after the other for the same reason.
            expectedRe[p] += imp ? amp[k] / d : amp[k] * x * x / d;
            if (imp)
                expectedIm[p] -= amp[k] * x / d;
            else
                expectedIm[p] += amp[k] * x / d;
        }
    }
    for (KernelPath path : AvailablePaths()) {
        SCOPED_TRACE(PathName(path));
        std::vector<double> re(count, 7.5), im(count, -2.25);
        // amp counts from 0 and tau.data() points at tau[1], so element k of the two belongs
        // together.
        AddRcTerms(c.model, f, count, amp.data(), tau.data(), c.numTau, re.data(), im.data(), path);
        for (int p = 0; p < count; ++p) {
            ASSERT_TRUE(SameBits(re[p], expectedRe[p])) << p;
            ASSERT_TRUE(SameBits(im[p], expectedIm[p])) << p;
        }
    }
}

TEST(KernelPath, WholeFitGivesThePlainParametersBits)
{
    // The fit on the default path against the plain sums and solver, with each term removal, at
    // five per decade, where the normal equations are accurate and the fit keeps their solution.
    constexpr int points = 64, m = 30;
    const std::pair<bool, bool> terms[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (auto [addCap, addInd] : terms) {
        SCOPED_TRACE(testing::Message() << "addCap " << addCap << " addInd " << addInd);
        auto s = IrregularSpectrum(points, 5);
        ASSERT_EQ(KKTransformImpedance(*s, 1, points, m, addCap, addInd), FitStatus::Fitted);
        TFitVector tau;
        SetTauValues(s->FreqData, 1, points, m, tau);
        auto a = std::make_unique<TFitMatrix>();
        TFitVector b;
        PlainNormalEquations(KKModel::Impedance, *s, 1, points, tau, m, *a, b);
        // Mirroring comes before the removal, so that whole rows and columns exist when terms are
        // taken out and the full-pivoting solver sees both triangles. n is the number of unknowns
        // left.
        MirrorNormalEquations(*a, m + 3);
        const int n = RemoveAbsentTerms(*a, b, m, addCap, addInd);
        ASSERT_EQ(PlainGaussJordan(*a, n, b), GaussJResult::Solved);
        for (int k = 1; k <= n; ++k) EXPECT_TRUE(SameBits(s->FitParam[k], b[k])) << k;
    }
}

TEST(KernelPath, BestPathIsAvailable)
{
    // The loops over AvailablePaths rely on this: if Portable were missing, the list could be
    // empty and their comparisons would pass without running.
    EXPECT_TRUE(KernelPathAvailable(KernelPath::Portable));
    EXPECT_TRUE(KernelPathAvailable(BestKernelPath()));
}

TEST(KernelPath, EnvironmentCapsTheBestPath)
{
    // The suite runs once more under each cap (tests/CMakeLists.txt); without one the widest
    // path is taken.
    const char* value = std::getenv("NORVANE_KERNEL_PATH");
    const std::string_view cap = value != nullptr ? value : "";
    if (cap == "portable") {
        EXPECT_EQ(BestKernelPath(), KernelPath::Portable);
        EXPECT_TRUE(PortablePathForced());
        EXPECT_FALSE(HouseholderAvx2Available());
    } else if (cap == "avx2") {
        EXPECT_EQ(BestKernelPath(), KernelPathAvailable(KernelPath::Avx2) ? KernelPath::Avx2 : KernelPath::Portable);
        EXPECT_FALSE(PortablePathForced());
    } else {
        for (KernelPath path : {KernelPath::Avx512, KernelPath::Avx2, KernelPath::Portable}) {
            if (!KernelPathAvailable(path)) continue;
            EXPECT_EQ(BestKernelPath(), path);
            break;
        }
        EXPECT_FALSE(PortablePathForced());
    }
}

}  // namespace
}  // namespace norvane
