#pragma once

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

// The first of the song's names, its own (number 1) and the numbered ones, from `firstNumber` on,
// that is free in the folder or holds the same bytes as the open song; nothing when none of them
// will do.
std::optional<SongPlace> placeOnCard(int folder, const std::string &ownName, int song, int firstNumber = 1);

} // namespace card
