#pragma once

#include "sourcetags.h"

#include <cstdint>
#include <optional>
#include <string>

namespace card {

// What a look at a song of another format finds, without decoding it: its tags and its length.
struct ProbedSong
{
    SourceTags tags;
    double seconds = 0;
};

// The song at the path, or nothing when its content is no audio that can be converted, or tells
// no length, or a length whose MP3 no FAT card could hold: a header that claims days of audio
// lies, or names a song that cannot go onto the card whole. Nor is a file a song that claims more
// than an hour from less than 300 bytes a second of it. Reads only the file's head, within a
// bound.
std::optional<ProbedSong> probeSong(const std::string &path);

// The size of the MP3 that a song of that length becomes: its audio at the constant bit rate, its
// first frame, which tells the length, and its two tags.
std::uint64_t convertedSize(double seconds, const SourceTags &tags);

} // namespace card
