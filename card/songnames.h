#pragma once

#include <string>
#include <string_view>

namespace card {

// The last part of a path, a folder's without its trailing "/".
std::string fileNameOfPath(std::string path);

// The song's file name as FAT takes it: each character that FAT refuses in a name
// (\ : * ? " < > | and control characters) and each dot or space at its end becomes "_".
std::string fatSafeName(std::string_view name);

// The n-th name for a song whose own name the card holds already: "Name (2).mp3" for n = 2.
std::string numberedName(const std::string &name, int n);

} // namespace card
