#pragma once

#include <string>

namespace card {

// What tells a song of another format from every other: a hash of its length and of the bytes at
// its two ends, where its tags and its first and last frames stand, as 40 hexadecimal digits;
// empty when the file cannot be read. Its MP3 carries it in its tag, so that a later drop of the
// same file finds the song on the card without converting it again, reading two blocks of each.
std::string sourceIdentity(int source);

// Whether the MP3 file's ID3v2 tag names that source.
bool carriesIdentity(int mp3, const std::string &identity);

} // namespace card
