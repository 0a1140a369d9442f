#pragma once

#include <optional>
#include <string>
#include <vector>

namespace card {

class CardFolder;

// A song as the card stores it, read back from the card's root folder after the copy.
struct SongOnCard
{
    std::string shortName; // the card's bytes of the 8.3 name, as a scan gives it
    std::string longName;
};

// The entries of the names as the card's own reader lists them, read afresh, one for each name
// in its order: the short name is the one the card stores, which only the card's file system
// chose. The names are found as they were given, in one reading of the folder from where the last
// stopped (the songs of a copy land near each other), or else, in a listing of the whole folder,
// as the entry of the same file, where the card spells a name in another case. Nothing for a name
// whose entry cannot be read back with a short name: a song without one would be a row that names
// no file; and nothing for any when the folder cannot be read. `cardFolder` reads `folder`, the
// folder the songs went into. Songs are best read back as soon
// as they are in place, while the card still reads them: once a write to a pulled card failed,
// the folder's part that it held cannot be read again.
std::vector<std::optional<SongOnCard>> readSongsOnCard(CardFolder &cardFolder, int folder,
                                                       const std::vector<std::string> &names);

} // namespace card
