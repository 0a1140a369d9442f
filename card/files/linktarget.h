#pragma once

#include <string>

namespace card {

// The file a name leads to: a symbolic link is followed to the file it names (which need not
// exist yet), so that a save keeps the link a link and replaces what it points to.
std::string followLinks(std::string fileName);

} // namespace card
