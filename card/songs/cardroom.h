#pragma once

#include "songsource.h"

#include <string>
#include <vector>

namespace card {

// Raises a Failure, before anything is copied, when the card at the root cannot hold the songs it
// does not hold already, or a song is larger than FAT allows.
void checkRoomFor(const std::string &cardRoot, const std::vector<SongSource> &songs);

} // namespace card
