#pragma once

#include <string>
#include <vector>

namespace card {

class CardRoot;

// The names of the playlist file of that name in the card's root folder, in its order. This is the
// one place where the program reads a playlist. Raises, with fileName the card root's path and the
// name, "Datei <fileName> nicht gefunden" when there is no such file, "Datei <fileName> kann nicht
// gelesen werden" when it cannot be read, and "Datei <fileName> ist keine Playliste" when its bytes
// are not a playlist.
std::vector<std::string> readPlaylist(const CardRoot &cardRoot, const std::string &name);

} // namespace card
