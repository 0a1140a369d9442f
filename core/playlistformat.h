#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace core {

class TrackList;

// The player's playlist file: a fixed header, then one name record per track.
inline constexpr std::size_t playlistHeaderSize = 128;
inline constexpr std::size_t playlistRecordSize = 16;

using PlaylistHeader = std::array<char, playlistHeaderSize>;
using PlaylistRecord = std::array<char, playlistRecordSize>;

// "MP3LIST V1.0 ", CR, LF, Ctrl-Z, then zero bytes: the same in every file.
extern const PlaylistHeader playlistHeader;

// The name's bytes as they are, cut to 16; a shorter name is followed by zero bytes.
PlaylistRecord playlistRecord(std::string_view name);

// The whole file: the header and one record per ticked row, from the top row down.
std::string playlistFile(const TrackList &rows);

} // namespace core
