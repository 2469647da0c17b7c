// A few RC elements with free time constants fitted to a short spectrum, for its noise.
#include "statistics/FreeTimeConstants.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include <Eigen/Cholesky>
#include <Eigen/Core>
#include <Eigen/QR>

#include "statistics/AutoCount.h"

namespace norvane {

namespace {

// The time constants range over the measured one widened by half a decade on each side, and
// may move one decade further while they are fitted.
const double StartMargin = 0.5 * std::numbers::ln10;
const double MoveMargin = 1.5 * std::numbers::ln10;

// Starts from the previous count's time constants with the new one at this many places, spread
// evenly over the range.
constexpr int AddedStarts = 4;

// The counts stop once this many in a row have not lowered the squared residuals per degree of
// freedom below the smallest so far: the floor is behind them.
constexpr int CountsPastFloor = 2;

constexpr int MostIterations = 100;

// Relative residuals below this are a fit that follows the data: counts that reach it cannot be
// told apart by their residuals.
constexpr double ExactResolution = 1e-7;

// Held in place: at most 2 * (FreeFitPoints - 1) equations and FreeFitMostElements + 3 unknowns,
// so that the many small solves of a fit allocate nothing.
constexpr int MostRows = 2 * (FreeFitPoints - 1);
constexpr int MostColumns = FreeFitMostElements + 3;
using Design = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, 0, MostRows, MostColumns>;
using Slopes = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, 0, MostRows, FreeFitMostElements>;
using Column = Eigen::Matrix<double, Eigen::Dynamic, 1, 0, MostRows, 1>;
using Unknowns = Eigen::Matrix<double, Eigen::Dynamic, 1, 0, MostColumns, 1>;
using Angles = Eigen::Matrix<double, Eigen::Dynamic, 1, 0, FreeFitMostElements, 1>;
using Square = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, 0, FreeFitMostElements, FreeFitMostElements>;

// The fit of one set of time constants: its sum of squared weighted residuals, and the
// residuals and their derivatives by the logarithms of the time constants when asked for.
struct Evaluation {
    double squares = INFINITY;
    Column residual;
    Slopes jacobian;
};

class FreeFit {
public:
    FreeFit(const SharedState& s, std::uint16_t first, std::uint16_t last, bool addCap, bool addInd)
        : m_addCap(addCap), m_addInd(addInd)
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
        return 2 * elements + 1 + (m_addCap ? 1 : 0) + (m_addInd ? 1 : 0);
    }
    [[nodiscard]] double low() const { return m_low; }
    [[nodiscard]] double high() const { return m_high; }

    // The weighted residuals of the best amplitudes for the time constants exp(theta), and with
    // `derivatives` their derivatives by theta: of the projected residual, the part through the
    // moved column alone (the amplitudes held), which leads the steps as well and costs no
    // second factorisation.
    void evaluate(const Angles& theta, bool derivatives, Evaluation& e) const
    {
        const Eigen::Index m = m_omega.size(), k = theta.size();
        const Eigen::Index cols = parameters(static_cast<int>(k)) - static_cast<int>(k);
        Design a = Design::Zero(2 * m, cols);
        Slopes slope(2 * m, k);
        for (Eigen::Index j = 0; j < k; ++j) {
            const double tau = std::exp(theta[j]);
            for (Eigen::Index i = 0; i < m; ++i) {
                const double x = m_omega[i] * tau, d = 1.0 + x * x;
                a(i, j) = m_weight[i] / d;
                a(m + i, j) = -m_weight[i] * x / d;
                // d/dtheta = x d/dx.
                slope(i, j) = -m_weight[i] * 2.0 * x * x / (d * d);
                slope(m + i, j) = -m_weight[i] * x * (1.0 - x * x) / (d * d);
            }
        }
        Eigen::Index c = k;
        for (Eigen::Index i = 0; i < m; ++i) a(i, c) = m_weight[i];
        if (m_addCap) {
            ++c;
            for (Eigen::Index i = 0; i < m; ++i) a(m + i, c) = -m_weight[i] / m_omega[i];
        }
        if (m_addInd) {
            ++c;
            for (Eigen::Index i = 0; i < m; ++i) a(m + i, c) = m_weight[i] * m_omega[i];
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
        for (Eigen::Index j = 0; j < k; ++j) slope.col(j) *= amplitudes[j] / (norms[j] > 0.0 ? norms[j] : 1.0);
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
                for (Eigen::Index j = 0; j < next.size(); ++j) next[j] = std::clamp(next[j], lowest, highest);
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
    bool m_addCap, m_addInd;
    bool m_valid = true;
    std::vector<int> m_points;
    Column m_omega, m_target, m_weight;
    double m_low = 0.0, m_high = 0.0;
};

Angles evenlySpread(int count, double low, double high)
{
    Angles theta(count);
    for (int j = 0; j < count; ++j) theta[j] = low + (high - low) * (j + 1) / (count + 1);
    return theta;
}

struct CountFit {
    int elements = 0;
    double squares = INFINITY;
    int freedom = 0;
};

}  // namespace

std::optional<FreeFitNoise> EstimateFreeFitNoise(const SharedState& s, std::uint16_t first, std::uint16_t last,
                                                 bool addCap, bool addInd)
{
    if (first < 1 || last < first || last > MaxPoints) return std::nullopt;
    const FreeFit fit(s, first, last, addCap, addInd);
    if (!fit.valid()) return std::nullopt;
    const int points = fit.points();
    std::vector<CountFit> fits;
    Angles previous;
    double lowest = INFINITY;
    int pastFloor = 0;
    for (int k = 1; k <= FreeFitMostElements && fit.parameters(k) < points; ++k) {
        Angles best = evenlySpread(k, fit.low(), fit.high());
        double bestSquares = fit.minimise(best);
        for (int start = 0; start < AddedStarts && previous.size() == k - 1 && k > 1; ++start) {
            Angles theta(k);
            theta.head(k - 1) = previous;
            theta[k - 1] = fit.low() + (fit.high() - fit.low()) * (start + 0.5) / AddedStarts;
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
        const double extra = std::max(f.freedom - floor->freedom, 0);
        const bool atFloor =
            f.squares / f.freedom <= floorPerDegree * (1.0 + ChiSqSpread * std::sqrt(2.0 * extra) / f.freedom);
        if (!atFloor && f.squares / f.freedom > ExactResolution * ExactResolution) continue;
        return FreeFitNoise{f.elements, fit.parameters(f.elements), 100.0 * std::sqrt(f.squares / f.freedom)};
    }
    return std::nullopt;
}

}  // namespace norvane
