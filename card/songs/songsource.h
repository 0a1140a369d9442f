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
    // Of another format: converted into MP3 on its way, and `size` is its MP3's estimated size.
    bool converted = false;
    // The name under which the card holds the song already, with the same bytes, as the check for
    // room found it (checkRoomFor); empty for a song to be written. The copy does not read the
    // song's bytes again for it.
    std::string heldAs = {};
};

} // namespace card
