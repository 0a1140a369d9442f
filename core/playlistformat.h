#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

class TrackList;

// The player's playlist file: a fixed header, then one name record per track.
inline constexpr std::size_t playlistHeaderSize = 128;
inline constexpr std::size_t playlistRecordSize = 16;

// No card's root folder names more files than a FAT32 folder holds entries, so no playlist of a
// card has more records.
inline constexpr std::size_t playlistMaxRecords = 65536;
inline constexpr std::size_t playlistMaxSize = playlistHeaderSize + playlistMaxRecords * playlistRecordSize;

using PlaylistHeader = std::array<char, playlistHeaderSize>;
using PlaylistRecord = std::array<char, playlistRecordSize>;

// "MP3LIST V1.0 ", CR, LF, Ctrl-Z, then zero bytes: the same in every file.
extern const PlaylistHeader playlistHeader;

// The name's bytes as they are, cut to 16; a shorter name is followed by zero bytes.
PlaylistRecord playlistRecord(std::string_view name);

// The whole file: the header and one record per ticked row, from the top row down.
std::string playlistFile(const TrackList &rows);
// The same for the names of the records, in their order.
std::string playlistFile(const std::vector<std::string> &names);

// The name a record holds: its bytes up to the first zero byte, all 16 when it has none.
std::string recordName(const PlaylistRecord &record);

// The names of a playlist file's records, in the file's order. Nothing when the bytes are no
// playlist: another header, or a length other than the header's and whole records.
std::optional<std::vector<std::string>> playlistNames(std::string_view file);

} // namespace core
