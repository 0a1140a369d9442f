#pragma once

#include "card/fat/folderentry.h"

#include <vector>

namespace core {
class TrackList;
}

namespace card {

class CardFolder;

// The scan of the card's root folder, in two halves: the card is read on one thread and the rows
// filled on another, once it has been read, so that a card that fails leaves the list as it was.

// The files of the card's root folder that become rows: first the files matching "*.mp3", then
// those matching "*.bat" whose names do not begin with "$", in the folder's own order. Folders,
// hidden and system files are left out. A folder that fails while it is listed raises
// "Die Karte <root> kann nicht gelesen werden".
std::vector<FolderEntry> cardTracks(CardFolder &folder);
// Fills the list with those files, each under its short name and with its long name, every row
// ticked. A row the list refuses ends it; the rows before it stay, not ticked.
void listTracks(const std::vector<FolderEntry> &tracks, core::TrackList &rows);

} // namespace card
