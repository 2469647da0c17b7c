// Reading numbers out of an instrument's binary file: every range is checked against the bytes
// before it is read, in either byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace norvane {

enum class ByteOrder { little, big };

/// `count` bytes from `offset` on lie within `bytes`; no sum that could overflow is formed.
[[nodiscard]] constexpr bool Holds(std::string_view bytes, std::uint64_t offset, std::uint64_t count)
{
    return offset <= bytes.size() && count <= bytes.size() - offset;
}

/// The unsigned number of `width` bytes (1 to 8) at `offset`; 0 when the bytes are not all there.
[[nodiscard]] std::uint64_t LoadUnsigned(std::string_view bytes, std::uint64_t offset, std::size_t width,
                                         ByteOrder order);
/// The two's-complement number of `width` bytes (1 to 8) at `offset`; 0 when the bytes are not all there.
[[nodiscard]] std::int64_t LoadSigned(std::string_view bytes, std::uint64_t offset, std::size_t width, ByteOrder order);
/// The IEEE single at `offset`, widened; 0 when the bytes are not all there.
[[nodiscard]] double LoadFloat32(std::string_view bytes, std::uint64_t offset, ByteOrder order);
/// The IEEE double at `offset`; 0 when the bytes are not all there.
[[nodiscard]] double LoadFloat64(std::string_view bytes, std::uint64_t offset, ByteOrder order);

}  // namespace norvane
