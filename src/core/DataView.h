// The points a computation reads, as views of arrays indexed from 1: the data set of the state
// or the arrays of a spectrum, without a copy.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "util/OneBasedArray.h"

namespace norvane {

struct SharedState;

/// A read-only view of `count` values indexed from 1, as the point arrays are.
template <typename T>
class OneBasedView {
public:
    constexpr OneBasedView() = default;
    /// Entry 1 is first[0].
    constexpr OneBasedView(const T* first, std::size_t count) : m_data(first), m_count(count) {}
    template <std::size_t N>
    constexpr OneBasedView(const OneBasedArray<T, N>& array) : m_data(array.data()), m_count(N)
    {}

    const T& operator[](std::size_t i) const
    {
        assert(i >= 1 && i <= m_count);
        return m_data[i - 1];
    }
    /// Entry 1 is data()[0].
    [[nodiscard]] const T* data() const { return m_data; }
    [[nodiscard]] std::size_t size() const { return m_count; }

private:
    const T* m_data = nullptr;
    std::size_t m_count = 0;
};

/// What the fits and the statistics read of a data set: frequency, impedance, weight factors and
/// the points left out of the fit, under the names of the state's arrays, with the number of
/// points. The arrays belong to the caller and must outlive the view.
struct DataView {
    OneBasedView<double> FreqData;
    OneBasedView<double> ZReData;
    OneBasedView<double> ZImData;
    OneBasedView<double> WeightRe;
    OneBasedView<double> WeightIm;
    OneBasedView<std::uint8_t> Excluded;
    std::uint16_t NumPoints = 0;

    DataView() = default;
    /// The data set of the state, as every command passes it.
    DataView(const SharedState& s);  // NOLINT(google-explicit-constructor): the state is a data set
};

}  // namespace norvane
