#pragma once

#include <optional>
#include <string>
#include <vector>

namespace card {

// The names of the playlist file named fileName, in its order; nothing when there is no such file,
// as on a card that has had no playlist yet, which is no failure. This is the one place where the
// program reads a playlist. Raises "Datei <fileName> kann nicht gelesen werden" when it cannot be
// read, and "Datei <fileName> ist keine Playliste" when its bytes are not a playlist.
std::optional<std::vector<std::string>> readPlaylist(const std::string &fileName);

} // namespace card
