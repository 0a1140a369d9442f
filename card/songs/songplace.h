#pragma once

#include "songsource.h"

#include <functional>
#include <optional>
#include <string>

namespace card {

enum class NameOnCard {
    Free,
    // The card holds the song already, with the same bytes, under the name.
    SameSong,
    Taken,
};

// The name a song takes on the card, and its number among the song's names (1 for its own).
struct SongPlace
{
    std::string name;
    NameOnCard onCard = NameOnCard::Free;
    int number = 1;
};

// Whether the file on the card, open, is the song.
using SameSongTest = std::function<bool(int onCard)>;

// The test for the song, open as `source`: a song copied is the same where the card's file holds
// the same bytes; a song converted, where the card's MP3 names it as its source (see
// sourceIdentity), so that it is not converted again to be compared.
SameSongTest sameSongAs(const SongSource &song, int source);

// The test for a song converted from the source of that identity: an empty one, of a source that
// could not be read, names no song on the card.
SameSongTest convertedFrom(std::string identity);

// The first of the song's names, its own (number 1) and the numbered ones, from `firstNumber` on,
// that is free in the folder or holds the song already; nothing when none of them will do.
std::optional<SongPlace> placeOnCard(int folder, const std::string &ownName, const SameSongTest &isSameSong,
                                     int firstNumber = 1);

} // namespace card
