#pragma once

#include <string>
#include <vector>

namespace core {

class TrackList;

// A song that a drop put onto the card: the card's bytes of its short name and its long name.
struct DroppedSong
{
    std::string name;
    std::string longName;
};

// Puts the dropped songs into the gap `gap` (0 above the top row, count() below the last), in the
// order given, each ticked. A song whose name a row already bears is that row, moved into the gap;
// the other rows keep their order and ticks. Raises a Failure when the list refuses a row: the rows
// placed before it stay in the gap, not ticked, as in a scan.
void placeDroppedSongs(TrackList &rows, int gap, const std::vector<DroppedSong> &songs);

} // namespace core
