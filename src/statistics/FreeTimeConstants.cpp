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
constexpr int AddedStarts = 2;

// The counts stop once this many in a row have not lowered the squared residuals per degree of
// freedom below the smallest so far: the floor is behind them.
constexpr int CountsPastFloor = 1;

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
using Grid = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, 0, FreeFitPoints - 1, FreeFitMostElements>;

// The fit of one set of time constants: its sum of squared weighted residuals, and the
// residuals and their derivatives by the logarithms of the time constants when asked for.
struct Evaluation {
    double squares = INFINITY;
    Column residual;
    Slopes jacobian;
    // The amplitudes' columns, an orthonormal basis of those that are independent (the first
    // `kept` columns of `basis`), and what the derivatives are made of, so that these can
    // follow for a step once it is taken.
    Design design, basis;
    Eigen::Index kept = 0;
    Unknowns amplitudes;
    Slopes slope;
    // The angles, and at each point and element the size of (j w tau)^n and the element's
    // unit impedance, from which the derivatives are made once a step is taken.
    Angles theta;
    Grid size, zRe, zIm;
};

// The triangle that takes the basis back to the columns it was made of.
using Triangle = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, 0, MostColumns, MostColumns>;

// A column is left out of the basis where less than this part of its norm lies outside the
// columns before it, as where two time constants meet: the pair then counts as one element.
constexpr double LeastIndependence = 1e-12;

// The least leverage left to a residual: a point the fit follows all but exactly says nothing
// of its own size, and its residual is not blown up beyond this.
constexpr double LeastFreedom = 0.05;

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
        m_logOmega.resize(m);
        m_target.resize(2 * m);
        m_weight.resize(m);
        for (Eigen::Index i = 0; i < m; ++i) {
            const int p = m_points[static_cast<std::size_t>(i)];
            const double mag = std::hypot(s.ZReData[p], s.ZImData[p]);
            m_omega[i] = 2.0 * std::numbers::pi * s.FreqData[p];
            m_logOmega[i] = std::log(m_omega[i]);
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

    // The relative residuals of the fit at theta, part by part, with the points' frequencies,
    // each over sqrt(1 - h) with h its leverage in the fit linearised there (amplitudes and
    // angles): with noise alone each then scatters by the noise, and a point that the fit
    // followed part of the way, as it does an outlier, shows its full size again.
    [[nodiscard]] RelativeResiduals residualsAt(const Angles& theta) const
    {
        Evaluation e;
        evaluate(theta, true, e);
        RelativeResiduals r;
        const Eigen::Index m = m_omega.size();
        if (e.residual.size() != 2 * m || !std::isfinite(e.squares)) return r;
        Eigen::MatrixXd linear(2 * m, e.design.cols() + e.jacobian.cols());
        linear << e.design, e.jacobian;
        // The amplitudes' columns to a unit norm, so that the rank threshold means the same for
        // all of them whatever the size of |Z|.
        for (Eigen::Index j = 0; j < e.design.cols(); ++j) {
            const double size = linear.col(j).norm();
            if (size > 0.0) linear.col(j) /= size;
        }
        const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(linear);
        const Eigen::MatrixXd q = Eigen::MatrixXd(qr.householderQ()).leftCols(qr.rank());
        const Eigen::VectorXd leverage = q.rowwise().squaredNorm();
        const auto standardized = [&](Eigen::Index row) {
            return e.residual[row] / std::sqrt(std::max(1.0 - leverage[row], LeastFreedom));
        };
        for (Eigen::Index i = 0; i < m; ++i) {
            r.re.push_back(standardized(i));
            r.im.push_back(standardized(m + i));
            r.freq.push_back(m_omega[i] / (2.0 * std::numbers::pi));
        }
        return r;
    }

    // The relative residual at a point outside the fit's own (angular frequency omega, impedance
    // z) against what the fit at theta predicts there, each part over sqrt(1 + h), where h is
    // the variance of the prediction in units of the noise in the fit linearised at theta
    // (amplitudes and angles): with noise alone it then scatters by the noise, as the fit's own
    // residuals over sqrt(1 - h) do.
    [[nodiscard]] std::optional<std::complex<double>> predictedResidual(const Angles& theta, double omega,
                                                                        std::complex<double> z) const
    {
        Evaluation e;
        evaluate(theta, true, e);
        const double mag = std::abs(z);
        if (!std::isfinite(e.squares) || !(omega > 0.0) || !(mag > 0.0) || !std::isfinite(mag)) return std::nullopt;
        const Eigen::Index k = theta.size() / anglesPerElement(), cols = e.design.cols();
        const double w = 1.0 / mag, logOmega = std::log(omega), halfPi = 0.5 * std::numbers::pi;
        // The rows of the linearised fit at the point, real and imaginary, weighted as the fit's.
        Eigen::VectorXd rowRe = Eigen::VectorXd::Zero(cols + theta.size()), rowIm = rowRe;
        std::complex<double> model = e.amplitudes[k] * ResistiveTerm(1.0);
        rowRe[k] = w;
        for (Eigen::Index j = 0; j < k; ++j) {
            const double n = m_depressed ? theta[k + j] : 1.0, logX = logOmega + theta[j];
            // (j w tau)^n; an RC element is the case n = 1.
            const std::complex<double> u = std::polar(std::min(std::exp(n * logX), 1e150), halfPi * n);
            const std::complex<double> zj = 1.0 / (1.0 + u), dz = -zj * zj * u;
            const double amp = e.amplitudes[j];
            model += amp * zj;
            rowRe[j] = w * zj.real(), rowIm[j] = w * zj.imag();
            rowRe[cols + j] = w * amp * n * dz.real(), rowIm[cols + j] = w * amp * n * dz.imag();
            if (m_depressed) {
                const std::complex<double> dn = dz * std::complex<double>(logX, halfPi);
                rowRe[cols + k + j] = w * amp * dn.real(), rowIm[cols + k + j] = w * amp * dn.imag();
            }
        }
        Eigen::Index c = k;
        if (m_addCap) {
            const double cap = CapacitiveTerm(KKModel::Impedance, omega, 1.0);
            ++c;
            model += std::complex<double>(0.0, e.amplitudes[c] * cap), rowIm[c] = w * cap;
        }
        if (m_addInd) {
            const double ind = InductiveTerm(KKModel::Impedance, omega, 1.0);
            ++c;
            model += std::complex<double>(0.0, e.amplitudes[c] * ind), rowIm[c] = w * ind;
        }
        Eigen::MatrixXd linear(e.design.rows(), cols + theta.size());
        linear << e.design, e.slope;
        // Columns to a unit norm, with the rows at the point alike, so that the rank threshold
        // means the same whatever the size of |Z|.
        for (Eigen::Index j = 0; j < linear.cols(); ++j) {
            const double norm = linear.col(j).norm();
            if (!(norm > 0.0)) continue;
            linear.col(j) /= norm, rowRe[j] /= norm, rowIm[j] /= norm;
        }
        const Eigen::ColPivHouseholderQR<Eigen::MatrixXd> qr(linear);
        const Eigen::Index rank = qr.rank();
        const auto variance = [&](const Eigen::VectorXd& row) {
            const Eigen::VectorXd turned = qr.colsPermutation().transpose() * row;
            const Eigen::VectorXd y = qr.matrixR()
                                          .topLeftCorner(rank, rank)
                                          .triangularView<Eigen::Upper>()
                                          .transpose()
                                          .solve(turned.head(rank));
            return y.squaredNorm();
        };
        const std::complex<double> residual = (z - model) * w;
        const std::complex<double> scaled(residual.real() / std::sqrt(1.0 + variance(rowRe)),
                                          residual.imag() / std::sqrt(1.0 + variance(rowIm)));
        if (!std::isfinite(scaled.real()) || !std::isfinite(scaled.imag())) return std::nullopt;
        return scaled;
    }

    void evaluate(const Angles& theta, bool derivatives, Evaluation& e) const
    {
        ++m_evaluations;
        const Eigen::Index m = m_omega.size(), k = theta.size() / anglesPerElement();
        const Eigen::Index cols = k + 1 + (m_addCap ? 1 : 0) + (m_addInd ? 1 : 0);
        Design& a = e.design;
        a = Design::Zero(2 * m, cols);
        e.theta = theta;
        e.size.resize(m, k);
        e.zRe.resize(m, k);
        e.zIm.resize(m, k);
        for (Eigen::Index j = 0; j < k; ++j) {
            const double n = m_depressed ? theta[k + j] : 1.0;
            // (j w tau)^n = (w tau)^n (cos(n pi / 2) + j sin(n pi / 2)); for an RC element j w tau.
            const double tau = std::exp(theta[j]);
            const double turnRe = m_depressed ? std::cos(0.5 * std::numbers::pi * n) : 0.0;
            const double turnIm = m_depressed ? std::sin(0.5 * std::numbers::pi * n) : 1.0;
            for (Eigen::Index i = 0; i < m; ++i) {
                // Written out: the library's complex division and power guard against infinities
                // that cannot occur here, at several times the cost.
                const double logX = m_logOmega[i] + theta[j];
                // Far beyond the element's time constant it is 0, with its derivatives.
                const double size = std::min(m_depressed ? std::exp(n * logX) : m_omega[i] * tau, 1e150);
                const double uRe = size * turnRe, uIm = size * turnIm;
                // z = 1 / (1 + u); an RC element is the impedance model's own RC term of unit
                // amplitude.
                double zRe = 0.0, zIm = 0.0;
                if (m_depressed) {
                    const double d = 1.0 / ((1.0 + uRe) * (1.0 + uRe) + uIm * uIm);
                    zRe = (1.0 + uRe) * d;
                    zIm = -uIm * d;
                } else {
                    RcTerm<KKModel::Impedance>(size, 1.0, zRe, zIm);
                }
                e.size(i, j) = size;
                e.zRe(i, j) = zRe;
                e.zIm(i, j) = zIm;
                const double w = m_weight[i];
                a(i, j) = w * zRe;
                a(m + i, j) = w * zIm;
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
        // A sum is finite only where all its terms are.
        if (!std::isfinite(a.sum())) {
            e.squares = INFINITY;
            return;
        }
        project(e);
        e.squares = e.residual.squaredNorm();
        if (!std::isfinite(e.squares) || (derivatives && !derive(e))) e.squares = INFINITY;
    }

    // The moved columns' derivatives by the angles of e, unscaled by the amplitudes; false
    // where one is not finite.
    bool slopes(Evaluation& e) const
    {
        const Eigen::Index m = e.size.rows(), k = e.size.cols();
        Slopes& slope = e.slope;
        slope.resize(2 * m, e.theta.size());
        for (Eigen::Index j = 0; j < k; ++j) {
            const double n = m_depressed ? e.theta[k + j] : 1.0;
            const double turnRe = m_depressed ? std::cos(0.5 * std::numbers::pi * n) : 0.0;
            const double turnIm = m_depressed ? std::sin(0.5 * std::numbers::pi * n) : 1.0;
            for (Eigen::Index i = 0; i < m; ++i) {
                const double size = e.size(i, j), zRe = e.zRe(i, j), zIm = e.zIm(i, j);
                const double uRe = size * turnRe, uIm = size * turnIm;
                // dz = -z^2 u, which is dz/du times u.
                const double zzRe = zRe * zRe - zIm * zIm, zzIm = 2.0 * zRe * zIm;
                const double dzRe = -(zzRe * uRe - zzIm * uIm), dzIm = -(zzRe * uIm + zzIm * uRe);
                const double w = m_weight[i];
                slope(i, j) = w * n * dzRe;
                slope(m + i, j) = w * n * dzIm;
                if (m_depressed) {
                    // dz/dn = dz (log x + j pi / 2).
                    const double halfPi = 0.5 * std::numbers::pi, logX = m_logOmega[i] + e.theta[j];
                    slope(i, k + j) = w * (dzRe * logX - dzIm * halfPi);
                    slope(m + i, k + j) = w * (dzRe * halfPi + dzIm * logX);
                }
            }
        }
        return std::isfinite(slope.sum());
    }

    // Gram-Schmidt over the design's columns, each orthogonalised a second time where the
    // first pass took more than half its norm (once is then not enough to keep the basis
    // orthogonal to rounding): an orthonormal basis of the independent columns, the amplitudes
    // of the target's projection (0 for a column left out) and the residual they leave.
    // Written for these few columns: the library's factorisations cost several times as much
    // at this size.
    void project(Evaluation& e) const
    {
        const Design& a = e.design;
        const Eigen::Index rows = a.rows(), cols = a.cols();
        e.basis.resize(rows, cols);
        Triangle triangle = Triangle::Zero(cols, cols);
        int keptColumns[MostColumns] = {};
        e.kept = 0;
        for (Eigen::Index j = 0; j < cols; ++j) {
            auto v = e.basis.col(e.kept);
            v = a.col(j);
            const double original = v.norm();
            // The norm of what is left of the column, after each pass.
            double size = original;
            for (int pass = 0; pass < 2 && e.kept > 0; ++pass) {
                for (Eigen::Index i = 0; i < e.kept; ++i) {
                    const double along = e.basis.col(i).dot(v);
                    v -= along * e.basis.col(i);
                    triangle(i, j) += along;
                }
                const double before = size;
                size = v.norm();
                if (size > 0.5 * before) break;
            }
            if (!(size > LeastIndependence * original)) continue;
            v *= 1.0 / size;
            triangle(e.kept, j) = size;
            keptColumns[e.kept++] = static_cast<int>(j);
        }
        const Unknowns coordinates = e.basis.leftCols(e.kept).transpose().lazyProduct(m_target);
        // Back substitution over the kept columns.
        e.amplitudes.setZero(cols);
        for (Eigen::Index l = e.kept - 1; l >= 0; --l) {
            double sum = coordinates[l];
            for (Eigen::Index h = l + 1; h < e.kept; ++h)
                sum -= triangle(l, keptColumns[h]) * e.amplitudes[keptColumns[h]];
            e.amplitudes[keptColumns[l]] = sum / triangle(l, keptColumns[l]);
        }
        e.residual.noalias() = m_target - a.lazyProduct(e.amplitudes);
    }

    // The derivatives of the evaluation `e`, from its own basis; once for each evaluation, as
    // the moved columns are scaled by the amplitudes in place. Of the projected residual:
    // minus the part of the moved columns outside the basis.
    bool derive(Evaluation& e) const
    {
        if (!slopes(e)) return false;
        Slopes& slope = e.slope;
        const Eigen::Index k = slope.cols() / anglesPerElement();
        for (Eigen::Index j = 0; j < slope.cols(); ++j) slope.col(j) *= e.amplitudes[j % k];
        const auto q = e.basis.leftCols(e.kept);
        using Along = Eigen::Matrix<double, Eigen::Dynamic, Eigen::Dynamic, 0, MostColumns, MostAngles>;
        const Along along = q.transpose().lazyProduct(slope);
        e.jacobian.noalias() = q.lazyProduct(along) - slope;
        return true;
    }

    // Levenberg-Marquardt from `theta`, which it leaves at the best point found.
    double minimise(Angles& theta) const
    {
        // Two evaluations held in place and swapped by pointer: swapping the objects would copy
        // their fixed-size buffers at every step taken.
        Evaluation first, second;
        Evaluation *at = &first, *trial = &second;
        evaluate(theta, true, *at);
        double damping = 1e-3;
        const double lowest = m_low - (MoveMargin - StartMargin), highest = m_high + (MoveMargin - StartMargin);
        for (int iteration = 0; iteration < MostIterations && std::isfinite(at->squares); ++iteration) {
            // The factorisation reads the lower triangle only.
            const Slopes& jacobian = at->jacobian;
            Square normal(jacobian.cols(), jacobian.cols());
            for (Eigen::Index j = 0; j < jacobian.cols(); ++j)
                for (Eigen::Index i = j; i < jacobian.cols(); ++i) normal(i, j) = jacobian.col(i).dot(jacobian.col(j));
            const Angles gradient = at->jacobian.transpose().lazyProduct(at->residual);
            bool improved = false;
            while (damping < 1e12) {
                Square damped = normal;
                for (Eigen::Index j = 0; j < damped.rows(); ++j) damped(j, j) += damping * (normal(j, j) + 1e-12);
                Angles next = theta - damped.ldlt().solve(gradient);
                const Eigen::Index k = next.size() / anglesPerElement();
                for (Eigen::Index j = 0; j < k; ++j) next[j] = std::clamp(next[j], lowest, highest);
                for (Eigen::Index j = k; j < next.size(); ++j) next[j] = std::clamp(next[j], LeastExponent, 1.0);
                // Nearly half the trials are refused: the derivatives, down to the moved columns,
                // follow only for a step taken.
                evaluate(next, false, *trial);
                if (trial->squares < at->squares && derive(*trial)) {
                    const double gain = at->squares - trial->squares;
                    const double step = (next - theta).lpNorm<Eigen::Infinity>();
                    theta = next;
                    std::swap(at, trial);
                    damping = std::max(damping * 0.3, 1e-12);
                    improved = true;
                    if (gain <= 1e-4 * at->squares || step < 1e-6) return at->squares;
                    break;
                }
                damping *= 4.0;
            }
            if (!improved) break;
        }
        return at->squares;
    }

private:
    bool m_addCap, m_addInd, m_depressed;
    mutable long m_evaluations = 0;
    bool m_valid = true;
    std::vector<int> m_points;
    Column m_omega, m_logOmega, m_target, m_weight;
    double m_low = 0.0, m_high = 0.0;
};

struct CountFit {
    int elements = 0;
    double squares = INFINITY;
    int freedom = 0;
    Angles theta{};
};

}  // namespace

// The estimate from elements of one family.
std::optional<FreeFitNoise> estimateWith(const DataView& s, std::uint16_t first, std::uint16_t last, bool addCap,
                                         bool addInd, bool depressedElements, int mostElements)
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
    for (int k = 1; k <= mostElements && fit.parameters(k) < points && fit.evaluations() < MostEvaluations; ++k) {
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
        fits.push_back({k, bestSquares, 2 * points - fit.parameters(k), best});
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
        return FreeFitNoise{f.elements,
                            depressedElements,
                            fit.parameters(f.elements),
                            100.0 * std::sqrt(f.squares / f.freedom),
                            fit.residualsAt(f.theta),
                            std::vector<double>(f.theta.data(), f.theta.data() + f.theta.size())};
    }
    return std::nullopt;
}

std::optional<FreeFitNoise> EstimateFreeFitNoise(const DataView& s, std::uint16_t first, std::uint16_t last,
                                                 bool addCap, bool addInd)
{
    if (first < 1 || last < first || last > MaxPoints) return std::nullopt;
    // Both families are KK-consistent: the one that follows the spectrum more closely leaves
    // the residuals nearer the noise alone.
    // Depressed elements first: they follow most spectra with the fewest elements. An RC element
    // is a depressed one whose exponent is 1, at one parameter less, so RC elements can lower the
    // estimate only with fewer parameters, that is fewer than 1.5 times as many elements.
    const auto depressed = estimateWith(s, first, last, addCap, addInd, true, FreeFitMostElements);
    const int mostRc =
        depressed ? std::min((3 * depressed->elements - 1) / 2, FreeFitMostElements) : FreeFitMostElements;
    const auto rc = estimateWith(s, first, last, addCap, addInd, false, mostRc);
    if (!rc || !depressed) return rc ? rc : depressed;
    return depressed->noisePct < rc->noisePct ? depressed : rc;
}

std::optional<FreeFitNoise> RefitFreeFit(const DataView& s, std::uint16_t first, std::uint16_t last, bool addCap,
                                         bool addInd, const FreeFitNoise& from)
{
    if (first < 1 || last < first || last > MaxPoints) return std::nullopt;
    const FreeFit fit(s, first, last, addCap, addInd, from.depressed);
    const auto size = static_cast<Eigen::Index>(from.angles.size());
    if (!fit.valid() || from.elements < 1 || size != fit.anglesPerElement() * from.elements || size > MostAngles)
        return std::nullopt;
    const int freedom = 2 * fit.points() - fit.parameters(from.elements);
    if (freedom < 1) return std::nullopt;
    Angles theta(size);
    for (Eigen::Index j = 0; j < size; ++j) theta[j] = from.angles[static_cast<std::size_t>(j)];
    const double squares = fit.minimise(theta);
    if (!std::isfinite(squares)) return std::nullopt;
    return FreeFitNoise{from.elements,
                        from.depressed,
                        fit.parameters(from.elements),
                        100.0 * std::sqrt(squares / freedom),
                        fit.residualsAt(theta),
                        std::vector<double>(theta.data(), theta.data() + theta.size())};
}

std::optional<std::complex<double>> FreeFitResidualAt(const DataView& s, std::uint16_t first, std::uint16_t last,
                                                      bool addCap, bool addInd, const FreeFitNoise& fit, int point)
{
    if (first < 1 || last < first || last > MaxPoints || point < 1 || point > s.NumPoints) return std::nullopt;
    const FreeFit model(s, first, last, addCap, addInd, fit.depressed);
    const auto size = static_cast<Eigen::Index>(fit.angles.size());
    if (!model.valid() || fit.elements < 1 || size != model.anglesPerElement() * fit.elements || size > MostAngles)
        return std::nullopt;
    Angles theta(size);
    for (Eigen::Index j = 0; j < size; ++j) theta[j] = fit.angles[static_cast<std::size_t>(j)];
    return model.predictedResidual(theta, 2.0 * std::numbers::pi * s.FreqData[point],
                                   {s.ZReData[point], s.ZImData[point]});
}

}  // namespace norvane
