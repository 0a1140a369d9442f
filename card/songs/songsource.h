#pragma once

#include <cstdint>
#include <string>

namespace card {

// A song to go onto the card: where it is now, and how many bytes it holds; for a song of another
// format, which goes onto the card converted into MP3, the bytes its MP3 will hold, as estimated
// from its length.
struct SongSource
{
    std::string path;
    std::uint64_t size = 0;
    bool converted = false;
};

} // namespace card
