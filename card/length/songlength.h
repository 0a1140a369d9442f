#pragma once

#include "card/tags/songbytes.h"

#include <chrono>
#include <optional>
#include <string>

namespace card {

// How long an MP3 song plays, read from the song itself at the cost of a few small reads: the
// frame count of its Xing, Info or VBRI header where it has one that the file can hold, else the
// bit rate of its first frames over the size of its audio, the tags at its start and end left
// out. Never the whole file. Nothing for a file whose start holds no MPEG audio frames that
// follow one another, or whose frames give no length (a bit rate of 0, "free format").
std::optional<std::chrono::milliseconds> songLength(SongBytes &song);

// The same for the file at the path; nothing, too, when it cannot be opened or read.
std::optional<std::chrono::milliseconds> songLength(const std::string &path);

} // namespace card
