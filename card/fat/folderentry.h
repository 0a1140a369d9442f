#pragma once

#include <string>

namespace card {

// One entry of a card's root folder, as the directory lists it.
struct FolderEntry
{
    // The name as the system returns it: the long name where the entry has one.
    std::string name;
    // The 8.3 alias in the card's own bytes, as the player finds it in the directory;
    // empty when it cannot be had.
    std::string shortName;
};

} // namespace card
