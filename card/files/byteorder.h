#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace card {

// The four bytes at `at` as a number stored with its most significant byte first, as ID3v2 and
// MPEG audio store theirs.
inline std::uint32_t bigEndian(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < 4; ++k)
        value = value << 8U | static_cast<unsigned char>(bytes[at + k]);
    return value;
}

// The same with its least significant byte first, as APE tags store theirs.
inline std::uint32_t littleEndian(std::string_view bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t k = 4; k > 0; --k)
        value = value << 8U | static_cast<unsigned char>(bytes[at + k - 1]);
    return value;
}

} // namespace card
