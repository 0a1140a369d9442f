#pragma once

#include <optional>
#include <string>

namespace card {

class CardFolder;

// A song as the card stores it, read back from the card's root folder after the copy.
struct SongOnCard
{
    std::string shortName; // the card's bytes of the 8.3 name, as a scan gives it
    std::string longName;
};

// The entry of the name as the card's own reader lists it, read afresh: the short name is the
// one the card stores, which only the card's file system chose. The name is found as it was
// given, or else, in a listing of the whole folder, as the entry of the same file, where the card
// spells it in another case. Nothing when the entry cannot be read back with a short name: a song
// without one would be a row that names no file. `cardFolder` reads `folder`, the folder the song
// went into. A song is best read back as soon as it is in place, while the card still reads it:
// once a write to a pulled card failed, the folder's part that it held cannot be read again.
std::optional<SongOnCard> readSongOnCard(CardFolder &cardFolder, int folder, const std::string &name);

} // namespace card
