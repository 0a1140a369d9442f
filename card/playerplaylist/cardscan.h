#pragma once

#include "card/fat/folderentry.h"

#include <vector>

namespace core {
class TrackList;
}

namespace card {

class CardFolder;

// Fills the track list from the card's root folder: first the files matching "*.mp3", then those
// matching "*.bat" whose names do not begin with "$", each under its short name and with its long
// name, in the folder's own order, every row ticked. Folders, hidden and system files are left out.
// A row the list refuses ends the scan; the rows before it stay, not ticked. A folder that fails
// while it is listed raises "Die Karte <root> kann nicht gelesen werden" and leaves the list as it
// was.
void scanCard(CardFolder &folder, core::TrackList &rows);

// The two halves of a scan, for a caller that reads the card on one thread and fills the rows on
// another. The files of the card's root folder that become rows, in their order; raises as the
// scan does when the folder fails while it is listed.
std::vector<FolderEntry> cardTracks(CardFolder &folder);
// Fills the list with those files, every row ticked; a row the list refuses ends it, as above.
void listTracks(const std::vector<FolderEntry> &tracks, core::TrackList &rows);

} // namespace card
