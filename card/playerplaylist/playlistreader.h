#pragma once

#include <string>
#include <vector>

namespace card {

// The names of the playlist file named fileName, in its order. This is the one place where the
// program reads a playlist. Raises "Datei <fileName> nicht gefunden" when there is no such file,
// "Datei <fileName> kann nicht gelesen werden" when it cannot be read, and
// "Datei <fileName> ist keine Playliste" when its bytes are not a playlist.
std::vector<std::string> readPlaylist(const std::string &fileName);

} // namespace card
