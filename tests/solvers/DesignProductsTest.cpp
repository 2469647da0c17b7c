// Tests that the design's products give the bits of a plain loop in the order they document, on
// every code path.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "solvers/DesignProducts.h"

namespace norvane {
namespace {

struct Shape {
    int rows, cols;
};

// Row counts below, on and between the vector and chunk sizes; column counts below and beyond
// the four handled together.
const Shape kShapes[] = {{1, 1}, {7, 3}, {8, 4}, {15, 5}, {33, 9}, {64, 12}, {100, 46}, {1600, 46}};

class DesignProductsTest : public ::testing::TestWithParam<Shape> {};

std::vector<KernelPath> AvailablePaths()
{
    std::vector<KernelPath> paths;
    for (KernelPath p : {KernelPath::Portable, KernelPath::Avx2, KernelPath::Avx512})
        if (KernelPathAvailable(p)) paths.push_back(p);
    return paths;
}

bool SameBits(double x, double y)
{
    return std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
}

// Values of mixed sign over several decades, so that the order of the sums shows in the bits.
std::vector<double> Values(std::size_t n, unsigned seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<double> v(n);
    for (double& x : v) x = unit(rng) * std::pow(10.0, 3.0 * unit(rng));
    return v;
}

TEST_P(DesignProductsTest, EveryPathGivesThePlainBits)
{
    const auto [rows, cols] = GetParam();
    const std::vector<double> a = Values(static_cast<std::size_t>(rows) * cols, 3);
    const std::vector<double> x = Values(cols, 5), w = Values(rows, 7), y0 = Values(rows, 11);
    std::vector<double> y = y0, g(cols);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < cols; ++j) y[i] += a[static_cast<std::size_t>(rows) * j + i] * x[j];
    const int whole = rows / 8 * 8;
    for (int j = 0; j < cols; ++j) {
        const double* col = a.data() + static_cast<std::size_t>(rows) * j;
        double part[8] = {};
        for (int i = 0; i < whole; ++i) part[i % 8] += col[i] * w[i];
        double sum = ((part[0] + part[4]) + (part[2] + part[6])) + ((part[1] + part[5]) + (part[3] + part[7]));
        for (int i = whole; i < rows; ++i) sum += col[i] * w[i];
        g[j] = sum;
    }
    for (KernelPath path : AvailablePaths()) {
        SCOPED_TRACE(static_cast<int>(path));
        std::vector<double> got = y0, gotG(cols, -1.0);
        AddDesignTimes(a.data(), rows, cols, x.data(), got.data(), path);
        DesignTransposeTimes(a.data(), rows, cols, w.data(), gotG.data(), path);
        for (int i = 0; i < rows; ++i) ASSERT_TRUE(SameBits(got[i], y[i])) << i;
        for (int j = 0; j < cols; ++j) ASSERT_TRUE(SameBits(gotG[j], g[j])) << j;
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, DesignProductsTest, ::testing::ValuesIn(kShapes), [](const auto& info) {
    return std::to_string(info.param.rows) + "x" + std::to_string(info.param.cols);
});

}  // namespace
}  // namespace norvane
