#pragma once

#include <cstdint>
#include <string>

namespace card {

// A song to go onto the card: where it is now, and how many bytes it holds.
struct SongSource
{
    std::string path;
    std::uint64_t size = 0;
};

} // namespace card
