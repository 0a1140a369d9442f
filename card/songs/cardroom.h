#pragma once

#include "songsource.h"

#include <vector>

namespace card {

class CardRoot;

// Raises a Failure, before anything is copied, when the card cannot hold the songs it does not
// hold already, or a song is larger than FAT allows. Notes in each song whether the card
// holds it already (SongSource::heldAs), which it finds by reading both to their last byte, so
// that the copy need not read them again.
void checkRoomFor(const CardRoot &cardRoot, std::vector<SongSource> &songs);

} // namespace card
