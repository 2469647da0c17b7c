// A fixed-capacity array indexed from 1, as the data files and the fit count their points.
#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace norvane {

/// Tag of the constructors that leave an array's entries unset: for scratch storage whose user
/// writes every entry it reads, and so need not pay for clearing all of it.
struct UnsetEntries {};

/// A fixed-capacity array indexed from 1 to N, as the data files and the fit count their points.
template <typename T, std::size_t N>
class OneBasedArray {
public:
    /// All entries zero (value-initialised).
    OneBasedArray() : m_items{} {}
    /// Entries of numbers unset, also within entries that are arrays themselves.
    explicit OneBasedArray(UnsetEntries) requires std::is_arithmetic_v<T> {}
    explicit OneBasedArray(UnsetEntries unset) requires std::is_constructible_v<T, UnsetEntries>
        : OneBasedArray(unset, std::make_index_sequence<N>{})
    {}

    T& operator[](std::size_t i)
    {
        assert(i >= 1 && i <= N);
        return m_items[i - 1];
    }
    const T& operator[](std::size_t i) const
    {
        assert(i >= 1 && i <= N);
        return m_items[i - 1];
    }
    static constexpr std::size_t capacity() { return N; }
    void fill(const T& value) { m_items.fill(value); }
    /// Entry 1 is data()[0].
    T* data() { return m_items.data(); }
    const T* data() const { return m_items.data(); }
    bool operator==(const OneBasedArray&) const = default;

private:
    template <std::size_t... I>
    OneBasedArray(UnsetEntries unset, std::index_sequence<I...>) : m_items{{((void)I, T(unset))...}}
    {}

    std::array<T, N> m_items;
};

}  // namespace norvane
