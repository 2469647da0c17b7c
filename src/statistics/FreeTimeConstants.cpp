// A few RC elements with free time constants fitted to a short spectrum, for its noise.
#include "statistics/FreeTimeConstants.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <utility>
#include <vector>

#include <Eigen/Cholesky>
#include <Eigen/Core>
#include <Eigen/QR>

#include "kk/ModelTerms.h"
#include "statistics/AutoCount.h"

namespace norvane {

namespace {

// The time constants range over the measured one widened by half a decade on each side, and
// may move one decade further while they are fitted.
const double StartMargin = 0.5 * std::numbers::ln10;
const double MoveMargin = 1.5 * std::numbers::ln10;

// Starts from the previous count's time constants with the new one at this many places, spread
// evenly over the range.
constexpr int AddedStarts = 3;

// The counts stop once this many in a row have not lowered the squared residuals per degree of
// freedom below the smallest so far: the floor is behind them.
constexpr int CountsPastFloor = 2;

constexpr int MostIterations = 40;

// No further count is begun once a family's fits have taken this many evaluations: the
// synthetic spectra of the tests take 370-1350, so this cuts off what does not settle
// (data that are no spectrum), which would otherwise cost seconds.
constexpr long MostEvaluations = 2500;

// The exponents of depressed elements lie between this and 1 (an RC element); they start at
// StartExponent.
constexpr double LeastExponent = 0.5;
constexpr double StartExponent = 0.9;

// Relative residuals below this are a fit that follows the data: counts that reach it cannot be
// told apart by their residuals.
constexpr double ExactResolution = 1e-7;

// Held in place: at most 2 * (FreeFitPoints - 1) equations and FreeFitMostElements + 3 unknowns,
// so that the many small solves of a fit allocate nothing.
constexpr int MostRows = 2 * (FreeFitPoints - 1);
constexpr int MostColumns = FreeFitMostElements + 3;
using Design = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, 0, MostRows, MostColumns>;
constexpr int MostAngles = 2 * FreeFitMostElements;
using Slopes = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, 0, MostRows, MostAngles>;
using Column = Eigen::Matrix<double, Eigen::Dynamic, 1, 0, MostRows, 1>;
using Unknowns = Eigen::Matrix<double, Eigen::Dynamic, 1, 0, MostColumns, 1>;
using Angles = Eigen::Matrix<double, Eigen::Dynamic, 1, 0, MostAngles, 1>;
using Square = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, 0, MostAngles, MostAngles>;

// The fit of one set of time constants: its sum of squared weighted residuals, and the
// residuals and their derivatives by the logarithms of the time constants when asked for.
struct Evaluation {
    double squares = INFINITY;
    Column residual;
    Slopes jacobian;
};

// An RC element 1 / (1 + j x) at x = w tau, the impedance model's RC term of unit amplitude.
std::complex<double> rcElement(double x)
{
    double re = 0.0, im = 0.0;
    RcTerm<KKModel::Impedance>(x, 1.0, re, im);
    return {re, im};
}

class FreeFit {
public:
    FreeFit(const DataView& s, std::uint16_t first, std::uint16_t last, bool addCap, bool addInd, bool depressed)
        : m_addCap(addCap), m_addInd(addInd), m_depressed(depressed)
    {
        for (int p = first; p <= last; ++p)
            if (s.Excluded[p] == 0) m_points.push_back(p);
        const auto m = static_cast<Eigen::Index>(m_points.size());
        if (m >= FreeFitPoints) {
            m_valid = false;
            return;
        }
        m_omega.resize(m);
        m_target.resize(2 * m);
        m_weight.resize(m);
        for (Eigen::Index i = 0; i < m; ++i) {
            const int p = m_points[static_cast<std::size_t>(i)];
            const double mag = std::hypot(s.ZReData[p], s.ZImData[p]);
            m_omega[i] = 2.0 * std::numbers::pi * s.FreqData[p];
            if (!(mag > 0.0) || !(m_omega[i] > 0.0) || !std::isfinite(mag) || !std::isfinite(m_omega[i])) {
                m_valid = false;
                return;
            }
            m_weight[i] = 1.0 / mag;
            m_target[i] = s.ZReData[p] / mag;
            m_target[m + i] = s.ZImData[p] / mag;
        }
        if (m > 0) {
            m_low = -std::log(m_omega.maxCoeff()) - StartMargin;
            m_high = -std::log(m_omega.minCoeff()) + StartMargin;
        }
    }

    [[nodiscard]] bool valid() const { return m_valid && !m_points.empty(); }
    [[nodiscard]] int points() const { return static_cast<int>(m_points.size()); }
    [[nodiscard]] int parameters(int elements) const
    {
        return (m_depressed ? 3 : 2) * elements + 1 + (m_addCap ? 1 : 0) + (m_addInd ? 1 : 0);
    }
    [[nodiscard]] double low() const { return m_low; }
    [[nodiscard]] double high() const { return m_high; }

    // The weighted residuals of the best amplitudes for the time constants exp(theta), and with
    // `derivatives` their derivatives by theta: of the projected residual, the part through the
    // moved column alone (the amplitudes held), which leads the steps as well and costs no
    // second factorisation.
    [[nodiscard]] int anglesPerElement() const { return m_depressed ? 2 : 1; }
    [[nodiscard]] bool depressed() const { return m_depressed; }

    [[nodiscard]] long evaluations() const { return m_evaluations; }

    void evaluate(const Angles& theta, bool derivatives, Evaluation& e) const
    {
        ++m_evaluations;
        const Eigen::Index m = m_omega.size(), k = theta.size() / anglesPerElement();
        const Eigen::Index cols = k + 1 + (m_addCap ? 1 : 0) + (m_addInd ? 1 : 0);
        Design a = Design::Zero(2 * m, cols);
        Slopes slope(2 * m, theta.size());
        for (Eigen::Index j = 0; j < k; ++j) {
            const double n = m_depressed ? theta[k + j] : 1.0;
            // (j w tau)^n = (w tau)^n (cos(n pi / 2) + j sin(n pi / 2)); for an RC element j w tau.
            const std::complex<double> turn =
                m_depressed ? std::polar(1.0, 0.5 * std::numbers::pi * n) : std::complex<double>(0.0, 1.0);
            const double tau = std::exp(theta[j]);
            for (Eigen::Index i = 0; i < m; ++i) {
                const double x = m_omega[i] * tau;
                const std::complex<double> u = (m_depressed ? std::pow(x, n) : x) * turn;
                const std::complex<double> z = m_depressed ? 1.0 / (1.0 + u) : rcElement(x);
                const std::complex<double> dz = -z * z * u;  // dz/du u
                a(i, j) = m_weight[i] * z.real();
                a(m + i, j) = m_weight[i] * z.imag();
                const std::complex<double> byTheta = n * dz;
                slope(i, j) = m_weight[i] * byTheta.real();
                slope(m + i, j) = m_weight[i] * byTheta.imag();
                if (m_depressed) {
                    const std::complex<double> byN = dz * std::complex<double>(std::log(x), 0.5 * std::numbers::pi);
                    slope(i, k + j) = m_weight[i] * byN.real();
                    slope(m + i, k + j) = m_weight[i] * byN.imag();
                }
            }
        }
        // The series terms of the impedance model, weighted, at the angular frequencies.
        Eigen::Index c = k;
        for (Eigen::Index i = 0; i < m; ++i) a(i, c) = ResistiveTerm(m_weight[i]);
        if (m_addCap) {
            ++c;
            for (Eigen::Index i = 0; i < m; ++i)
                a(m + i, c) = CapacitiveTerm(KKModel::Impedance, m_omega[i], m_weight[i]);
        }
        if (m_addInd) {
            ++c;
            for (Eigen::Index i = 0; i < m; ++i)
                a(m + i, c) = InductiveTerm(KKModel::Impedance, m_omega[i], m_weight[i]);
        }
        // Columns to a unit norm, so that the rank threshold means the same for all of them.
        Unknowns norms = a.colwise().norm().transpose();
        for (Eigen::Index j = 0; j < a.cols(); ++j)
            if (norms[j] > 0.0) a.col(j) /= norms[j];
        // Plain Householder QR where the columns are independent, which they are but where two
        // time constants meet; pivoted there, so that the pair counts as one element.
        const Eigen::HouseholderQR<Design> plain(a);
        const auto diagonal = plain.matrixQR().diagonal().cwiseAbs();
        const bool independent = diagonal.minCoeff() > 1e-10 * diagonal.maxCoeff();
        Eigen::ColPivHouseholderQR<Design> pivoted;
        if (!independent) pivoted.setThreshold(1e-12).compute(a);
        const Unknowns amplitudes = independent ? Unknowns(plain.solve(m_target)) : Unknowns(pivoted.solve(m_target));
        e.residual = m_target - a * amplitudes;
        e.squares = e.residual.squaredNorm();
        if (!std::isfinite(e.squares)) {
            e.squares = INFINITY;
            return;
        }
        if (!derivatives) return;
        for (Eigen::Index j = 0; j < theta.size(); ++j) {
            const Eigen::Index element = j % k;
            slope.col(j) *= amplitudes[element] / (norms[element] > 0.0 ? norms[element] : 1.0);
        }
        e.jacobian = independent ? Slopes(a * plain.solve(slope) - slope) : Slopes(a * pivoted.solve(slope) - slope);
    }

    // Levenberg-Marquardt from `theta`, which it leaves at the best point found.
    double minimise(Angles& theta) const
    {
        Evaluation at, trial;
        evaluate(theta, true, at);
        double damping = 1e-3;
        const double lowest = m_low - (MoveMargin - StartMargin), highest = m_high + (MoveMargin - StartMargin);
        for (int iteration = 0; iteration < MostIterations && std::isfinite(at.squares); ++iteration) {
            const Square normal = at.jacobian.transpose() * at.jacobian;
            const Angles gradient = at.jacobian.transpose() * at.residual;
            bool improved = false;
            while (damping < 1e12) {
                Square damped = normal;
                for (Eigen::Index j = 0; j < damped.rows(); ++j) damped(j, j) += damping * (normal(j, j) + 1e-12);
                Angles next = theta - damped.ldlt().solve(gradient);
                const Eigen::Index k = next.size() / anglesPerElement();
                for (Eigen::Index j = 0; j < k; ++j) next[j] = std::clamp(next[j], lowest, highest);
                for (Eigen::Index j = k; j < next.size(); ++j) next[j] = std::clamp(next[j], LeastExponent, 1.0);
                // Most steps are taken: their derivatives come with the same factorisation.
                evaluate(next, true, trial);
                if (trial.squares < at.squares) {
                    const double gain = at.squares - trial.squares;
                    const double step = (next - theta).lpNorm<Eigen::Infinity>();
                    theta = next;
                    std::swap(at, trial);
                    damping = std::max(damping * 0.3, 1e-12);
                    improved = true;
                    if (gain <= 1e-6 * at.squares || step < 1e-6) return at.squares;
                    break;
                }
                damping *= 4.0;
            }
            if (!improved) break;
        }
        return at.squares;
    }

private:
    bool m_addCap, m_addInd, m_depressed;
    mutable long m_evaluations = 0;
    bool m_valid = true;
    std::vector<int> m_points;
    Column m_omega, m_target, m_weight;
    double m_low = 0.0, m_high = 0.0;
};

struct CountFit {
    int elements = 0;
    double squares = INFINITY;
    int freedom = 0;
};

}  // namespace

// The estimate from elements of one family.
std::optional<FreeFitNoise> estimateWith(const DataView& s, std::uint16_t first, std::uint16_t last, bool addCap,
                                         bool addInd, bool depressedElements)
{
    const FreeFit fit(s, first, last, addCap, addInd, depressedElements);
    if (!fit.valid()) return std::nullopt;
    const int points = fit.points();
    const int per = fit.anglesPerElement();
    // The angles of k elements: their log time constants, then (depressed) their exponents.
    const auto angles = [&](const Eigen::VectorXd& logTau) {
        const auto k = logTau.size();
        Angles theta(per * k);
        theta.head(k) = logTau;
        if (per == 2) theta.tail(k).setConstant(StartExponent);
        return theta;
    };
    std::vector<CountFit> fits;
    Angles previous;
    double lowest = INFINITY;
    int pastFloor = 0;
    for (int k = 1; k <= FreeFitMostElements && fit.parameters(k) < points && fit.evaluations() < MostEvaluations;
         ++k) {
        Eigen::VectorXd spread(k);
        for (int j = 0; j < k; ++j) spread[j] = fit.low() + (fit.high() - fit.low()) * (j + 1) / (k + 1);
        Angles best = angles(spread);
        double bestSquares = fit.minimise(best);
        for (int start = 0; start < AddedStarts && previous.size() == per * (k - 1) && k > 1; ++start) {
            Angles theta(per * k);
            theta.head(k - 1) = previous.head(k - 1);
            theta[k - 1] = fit.low() + (fit.high() - fit.low()) * (start + 0.5) / AddedStarts;
            if (per == 2) {
                theta.segment(k, k - 1) = previous.tail(k - 1);
                theta[2 * k - 1] = StartExponent;
            }
            const double squares = fit.minimise(theta);
            if (squares < bestSquares) bestSquares = squares, best = theta;
        }
        previous = best;
        fits.push_back({k, bestSquares, 2 * points - fit.parameters(k)});
        const double perDegree = bestSquares / fits.back().freedom;
        if (perDegree < lowest) {
            lowest = perDegree;
            pastFloor = 0;
        } else if (++pastFloor == CountsPastFloor) {
            break;
        }
    }
    if (fits.empty()) return std::nullopt;
    // The first count within the noise's own scatter of the floor, as the grid's count is chosen.
    const auto floor = std::min_element(fits.begin(), fits.end(), [](const CountFit& a, const CountFit& b) {
        return a.squares / a.freedom < b.squares / b.freedom;
    });
    const double floorPerDegree = floor->squares / floor->freedom;
    for (const CountFit& f : fits) {
        const bool atFloor = WithinNoiseOfFloor(f.squares / f.freedom, f.freedom, floorPerDegree, floor->freedom);
        if (!atFloor && f.squares / f.freedom > ExactResolution * ExactResolution) continue;
        return FreeFitNoise{f.elements, depressedElements, fit.parameters(f.elements),
                            100.0 * std::sqrt(f.squares / f.freedom)};
    }
    return std::nullopt;
}

std::optional<FreeFitNoise> EstimateFreeFitNoise(const DataView& s, std::uint16_t first, std::uint16_t last,
                                                 bool addCap, bool addInd)
{
    if (first < 1 || last < first || last > MaxPoints) return std::nullopt;
    // Both families are KK-consistent: the one that follows the spectrum more closely leaves
    // the residuals nearer the noise alone.
    const auto rc = estimateWith(s, first, last, addCap, addInd, false);
    const auto depressed = estimateWith(s, first, last, addCap, addInd, true);
    if (!rc || !depressed) return rc ? rc : depressed;
    return depressed->noisePct < rc->noisePct ? depressed : rc;
}

}  // namespace norvane
