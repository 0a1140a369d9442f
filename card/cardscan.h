#pragma once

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

} // namespace card
