#pragma once

#include <string>

namespace card {

// A file's name taken apart into its folder and its own name.
struct PathParts
{
    std::string folder; // with its trailing "/", or "." for the current folder
    std::string base;
};

PathParts splitPath(const std::string &fileName);

} // namespace card
