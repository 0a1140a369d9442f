#pragma once

#include <cstdint>
#include <string>

namespace card {

// A song to go onto the card: where it is now, and how many bytes it holds.
struct SongSource
{
    std::string path;
    std::uint64_t size = 0;
    // The name under which the card holds the song already, with the same bytes, as the check for
    // room found it (checkRoomFor); empty for a song to be written. The copy does not read the
    // song's bytes again for it.
    std::string heldAs = {};
};

} // namespace card
