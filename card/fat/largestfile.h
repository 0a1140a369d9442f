#pragma once

#include <cstdint>

namespace card {

// FAT stores a file's length in 32 bits.
constexpr std::uint64_t largestFatFile = 0xffffffffULL;

} // namespace card
