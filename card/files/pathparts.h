#pragma once

#include <string>

namespace card {

// A file's name taken apart into its folder and its own name.
struct PathParts
{
    std::string folder; // with its trailing "/", "./" for the current folder, so that a name joins it
    std::string base;
};

PathParts splitPath(const std::string &fileName);

// The last part of a path, a folder's without its trailing "/".
std::string fileNameOfPath(std::string path);

// The path without its trailing "/" ("/" itself stays).
std::string withoutTrailingSlashes(std::string path);

} // namespace card
