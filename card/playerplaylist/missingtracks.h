#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace card {

// Which of the tracks, each given by the short name in the card's bytes that its record is to
// hold, the card's root folder at cardRoot does not hold now: a record that names no file is a
// track the player cannot find. Only when the playlist goes into that folder, playlistFolder; for
// a playlist written anywhere else, and for a folder that cannot be read (the save then meets the
// failure itself), none. Given by their places in the list.
std::vector<std::size_t> tracksMissingFrom(const std::string &playlistFolder, const std::string &cardRoot,
                                           const std::vector<std::string> &shortNames);

} // namespace card
