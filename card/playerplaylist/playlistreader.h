#pragma once

#include <optional>
#include <string>
#include <vector>

namespace card {

class CardRoot;

// The names of the playlist file of that name in the card's root folder, in its order; nothing when
// there is no such file, as on a card that has had no playlist yet, which is no failure. This is
// the one place where the program reads a playlist. Raises, with fileName the card root's path and
// the name, "Datei <fileName> kann nicht gelesen werden" when it cannot be read, and
// "Datei <fileName> ist keine Playliste" when its bytes are not a playlist.
std::optional<std::vector<std::string>> readPlaylist(const CardRoot &cardRoot, const std::string &name);

} // namespace card
