// Bounds-checked loads of integers and IEEE numbers from a file's bytes.
#include "datafiles/BinaryFields.h"

#include <bit>
#include <cassert>

namespace norvane {

std::uint64_t LoadUnsigned(std::string_view bytes, std::uint64_t offset, std::size_t width, ByteOrder order)
{
    assert(width >= 1 && width <= 8);
    // The readers check every range before they read; a load outside one is their fault.
    assert(Holds(bytes, offset, width));
    if (width < 1 || width > 8 || !Holds(bytes, offset, width)) return 0;
    std::uint64_t value = 0;
    for (std::size_t k = 0; k < width; ++k) {
        const std::size_t at = static_cast<std::size_t>(offset) + (order == ByteOrder::big ? k : width - 1 - k);
        value = (value << 8) | static_cast<unsigned char>(bytes[at]);
    }
    return value;
}

std::int64_t LoadSigned(std::string_view bytes, std::uint64_t offset, std::size_t width, ByteOrder order)
{
    const std::uint64_t raw = LoadUnsigned(bytes, offset, width, order);
    if (width >= 8) return static_cast<std::int64_t>(raw);
    const std::uint64_t sign = std::uint64_t{1} << (8 * width - 1);
    // Sign extension without shifting a negative number.
    return static_cast<std::int64_t>(raw ^ sign) - static_cast<std::int64_t>(sign);
}

double LoadFloat32(std::string_view bytes, std::uint64_t offset, ByteOrder order)
{
    return std::bit_cast<float>(static_cast<std::uint32_t>(LoadUnsigned(bytes, offset, 4, order)));
}

double LoadFloat64(std::string_view bytes, std::uint64_t offset, ByteOrder order)
{
    return std::bit_cast<double>(LoadUnsigned(bytes, offset, 8, order));
}

}  // namespace norvane
