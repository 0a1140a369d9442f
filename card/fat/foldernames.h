#pragma once

#include <string>
#include <vector>

namespace card {

// The names in an open folder as the system lists them, in its order, without "." and "..";
// none when it cannot be read. The folder's own descriptor is left where it was.
std::vector<std::string> folderNames(int folder);

} // namespace card
