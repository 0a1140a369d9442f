#pragma once

#include <string>

namespace card {

// The file a name in the open folder leads to: a symbolic link is followed to the file it names
// (which need not exist yet), so that a save keeps the link a link and replaces what it points to.
// The answer is the name itself where it is no link, and otherwise a path relative to the folder,
// or an absolute one where a link says so.
std::string followLinksIn(int folder, std::string name);

} // namespace card
