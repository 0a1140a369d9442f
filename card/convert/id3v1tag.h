#pragma once

#include "sourcetags.h"

#include <array>
#include <cstdint>

namespace card {

// The ID3v1.1 tag at a converted song's end, for players that read no other: title, artist and
// album in Latin-1 (what the format holds; any other character becomes "?"), each cut to its 30
// bytes, the year, the track number, and no genre (255), since ID3v1 knows genres only by number.
std::array<std::uint8_t, 128> id3v1Tag(const SourceTags &tags);

} // namespace card
