#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The unsigned number of `size` bytes at `offset`, least significant byte first, as FAT and the
// block layer's write log store their fields. Throws std::out_of_range past the end.
inline std::uint64_t littleEndian(std::string_view bytes, std::size_t offset, int size)
{
    std::uint64_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(offset + static_cast<std::size_t>(i)));
    return value;
}
