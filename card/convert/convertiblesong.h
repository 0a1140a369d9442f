#pragma once

#include "card/songs/songsource.h"
#include "songprobe.h"

#include <optional>
#include <string>

namespace card {

// The song at the path, whose name marks another format than MP3, as a song to convert, with the
// size its MP3 will have; nothing when its content is no song that can be converted.
std::optional<SongSource> convertibleSong(const std::string &path);

// The same from the look at it already taken.
SongSource convertibleSong(const std::string &path, const ProbedSong &song);

// The name of the song on the card: its own, or for a song converted, that name with ".mp3".
std::string nameOnCardOf(const SongSource &song);

} // namespace card
