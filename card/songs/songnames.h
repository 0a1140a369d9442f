#pragma once

#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace card {

// The song's file name as FAT takes it: each character that FAT refuses in a name
// (\ : * ? " < > | and control characters) and each dot or space at its end becomes "_". A name
// whose part before the extension is empty, or dots and spaces alone (".mp3"), gets "_" in front:
// FAT would take its extension for its name, and give it a short name without ".MP3".
std::string fatSafeName(std::string_view name);

// The names to try for a song, best first: its own, then, for a card that refuses bytes of it (a
// card mounted utf8 refuses what is not UTF-8), the name with those bytes as "_", and last with
// every byte beyond ASCII as "_". Each is given only where it differs from the one before.
std::vector<std::string> storableNames(const std::string &name);

// Whether the card refused a name itself, for bytes its character set lacks or for its length:
// then the next of the storable names may still do.
bool isRefusedName(std::error_code error);

// The n-th name for a song whose own name the card holds already: "Name (2).mp3" for n = 2. The
// part before the extension is shortened, at a whole character of UTF-8, where the name would
// otherwise be longer than a file name may be.
std::string numberedName(const std::string &name, int n);

} // namespace card
