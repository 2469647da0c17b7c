// Tests of the refinement passes over the kept RC terms against the stored design matrix of the
// same problem, summed in long double.
#include "kk/KKDesignPasses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace norvane {
namespace {

// first and last are one-based and both belong to the selection. numTau counts the RC terms; with
// 0 and both flags off just the resistive term is left.
struct PassCase {
    const char* name;
    KKModel model;
    bool addCap, addInd;
    int first, last, numTau;
};

// Both models, every choice of the reactive terms, selections not starting at the first point.
const PassCase kPassCases[] = {
    {"ImpedanceAllTerms", KKModel::Impedance, true, true, 1, 60, 36},
    {"ImpedanceNoCapacitance", KKModel::Impedance, false, true, 5, 52, 20},
    {"ImpedanceNoInductance", KKModel::Impedance, true, false, 3, 60, 41},
    {"ImpedanceResistanceOnly", KKModel::Impedance, false, false, 10, 17, 0},
    {"AdmittanceAllTerms", KKModel::Admittance, true, true, 1, 60, 43},
    {"AdmittanceNoCapacitance", KKModel::Admittance, false, true, 7, 44, 9},
    {"AdmittanceNoInductance", KKModel::Admittance, true, false, 2, 59, 30},
};

/// An irregular spectrum over five decades with uneven weights, seeded.
std::unique_ptr<SharedState> Spectrum()
{
    // The fixed seed makes each run test the same numbers. The order of the draws in the loop is
    // part of that: swapping two lines changes the spectrum.
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    auto s = std::make_unique<SharedState>();
    s->NumPoints = 60;
    for (int p = 1; p <= 60; ++p) {
        // Runs from 0.1 at p = 1 to 1e4 at p = 60 in equal logarithmic steps.
        s->FreqData[p] = 0.1 * std::pow(1e5, (p - 1) / 59.0);
        s->ZReData[p] = 10.0 + 300.0 * u(rng);
        s->ZImData[p] = -200.0 * u(rng);
        s->WeightRe[p] = 1e-5 + 1e-3 * u(rng);
        s->WeightIm[p] = 1e-5 + 1e-3 * u(rng);
    }
    return s;
}

class KKDesignPassesTest : public ::testing::TestWithParam<PassCase> {};

TEST_P(KKDesignPassesTest, GradientMoveAndSquaresAgreeWithTheStoredDesign)
{
    const PassCase& c = GetParam();
    auto s = Spectrum();
    const auto first = static_cast<std::uint16_t>(c.first), last = static_cast<std::uint16_t>(c.last);
    TFitVector tau;
    // The time constants come from the selected frequencies, and both ways of computing below must
    // use the same ones.
    SetTauValues(s->FreqData, first, last, static_cast<std::uint16_t>(c.numTau), tau);
    KKDesignPasses passes(c.model, *s, first, last, c.numTau, c.addCap, c.addInd);
    auto a = std::make_unique<TFitMatrix>();
    TFitVector b;
    // This call fills passes.terms(), so it has to run before the passes are used. The matrix and
    // the right side it also builds are not read again.
    AccumulateNormalEquations(c.model, *s, first, last, tau, c.numTau, *a, b, passes.terms());
    const KKDesign d = BuildKKDesign(c.model, *s, first, last, tau, c.numTau, c.addCap, c.addInd);
    ASSERT_EQ(passes.rows(), d.a.rows());
    ASSERT_EQ(passes.cols(), d.a.cols());

    std::mt19937 rng(5);
    std::normal_distribution<double> n(0.0, 1.0);
    std::vector<double> fitted(passes.rows()), step(passes.cols());
    // The model values lie about 1 % off the target, so the residuals are small differences, as in
    // a fit that is nearly done.
    for (int i = 0; i < passes.rows(); ++i) fitted[i] = d.target[i] * (1.0 + 0.01 * n(rng));
    for (double& x : step) x = n(rng);

    std::vector<double> g(passes.cols());
    passes.gradient(fitted, g);
    long double squares = 0;
    for (int j = 0; j < d.a.cols(); ++j) {
        // size adds up the magnitudes of the terms. Terms of both signs can cancel to a sum near
        // zero, where a tolerance relative to the sum itself would be too strict.
        long double sum = 0, size = 0;
        for (int i = 0; i < d.a.rows(); ++i) {
            const long double term = (long double)d.a.column(j)[i] * d.weight[i] * (d.target[i] - fitted[i]);
            sum += term;
            size += std::fabs(term);
        }
        EXPECT_NEAR(g[j], (double)sum, 1e-13 * (double)size) << j;
    }
    for (int i = 0; i < d.a.rows(); ++i) {
        const long double r = (long double)d.target[i] - fitted[i];
        // With positive weights these terms cannot cancel, so the sum can serve as its own scale.
        squares += d.weight[i] * r * r;
    }
    EXPECT_NEAR(passes.weightedSquares(fitted), (double)squares, 1e-13 * (double)squares);

    std::vector<double> moved = fitted;
    // move adds the design times the step to its argument in place, so it works on a copy and
    // fitted stays as the starting point for the check.
    passes.move(moved, step);
    for (int i = 0; i < d.a.rows(); ++i) {
        // The starting value is part of the sum, and so its magnitude is part of the scale.
        long double sum = fitted[i], size = std::fabs(fitted[i]);
        for (int j = 0; j < d.a.cols(); ++j) {
            sum += (long double)d.a.column(j)[i] * step[j];
            size += std::fabs((long double)d.a.column(j)[i] * step[j]);
        }
        EXPECT_NEAR(moved[i], (double)sum, 1e-13 * (double)size) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Problems, KKDesignPassesTest, ::testing::ValuesIn(kPassCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvane
