#pragma once

#include <string_view>

namespace card {

// Whether the file is one that comes with an album in its folder and is no song: its cover
// pictures, cue sheet, rip log, notes and texts. A drop of album folders passes over them without
// naming them, since every album would otherwise end in a message about its cover.
bool isAlbumCompanion(std::string_view path);

} // namespace card
