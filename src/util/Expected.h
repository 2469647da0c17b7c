// A value or the reason in words why there is none: what a library call returns instead of throwing.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace norvane {

/// Either a `T` or a non-empty reason (a user's text) why there is none.
template <typename T>
class [[nodiscard]] Expected {
public:
    /// A value.
    Expected(T value) : m_value(std::move(value)) {}
    /// No value, for the reason given (which should not be empty).
    [[nodiscard]] static Expected failure(std::string reason)
    {
        Expected e;
        e.m_error = std::move(reason);
        return e;
    }

    [[nodiscard]] bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    /// The value; only when ok().
    [[nodiscard]] const T& value() const&
    {
        assert(ok());
        return *m_value;
    }
    [[nodiscard]] T& value() &
    {
        assert(ok());
        return *m_value;
    }
    [[nodiscard]] T&& value() &&
    {
        assert(ok());
        return std::move(*m_value);
    }
    const T* operator->() const { return &value(); }
    T* operator->() { return &value(); }
    const T& operator*() const& { return value(); }
    T& operator*() & { return value(); }
    /// The reason; empty when ok().
    [[nodiscard]] const std::string& error() const { return m_error; }

private:
    Expected() = default;
    std::optional<T> m_value;
    std::string m_error;
};

}  // namespace norvane
