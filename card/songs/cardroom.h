#pragma once

#include "songsource.h"

#include <vector>

namespace card {

class CardRoot;

// Raises a Failure, before anything is copied, when the card cannot hold the songs it does not
// hold already, or a song is larger than FAT allows.
void checkRoomFor(const CardRoot &cardRoot, const std::vector<SongSource> &songs);

} // namespace card
