#pragma once

#include <string>
#include <string_view>

namespace card {

// Whether the file's name marks audio of another format than MP3, which goes onto the card
// converted: FLAC, Ogg Vorbis, Opus, AAC and ALAC in MP4, WAV, AIFF, WavPack, Monkey's Audio, WMA,
// MP2 and the like. Only a first guess: the file's content decides (see probeSong).
bool isConvertibleName(std::string_view path);

// The name a converted song bears: its own with ".mp3" in place of its extension.
std::string convertedName(std::string_view name);

} // namespace card
