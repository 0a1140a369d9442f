#pragma once

#include "card/fat/volume.h"

#include <optional>
#include <string>

class CheckListRows;
class SlowCardWork;

// Takes the songs of the unticked rows off the card at cardRoot, the volume given, which the
// window showed as the card when the user acted: a question names them and the room they free,
// and on "Ja" they are removed from the card's root folder and their rows leave the list. A song
// whose name stands for another entry on the card now is left alone, and named afterwards; a row
// whose song another program removed already leaves too. Afterwards a message says that the card's
// playlist still names the songs until it is written again.
// Raises a Failure when the card is not there any more or cannot be read, before anything is
// removed; and when the card fails during the removal, after the rows of the songs removed until
// then have left.
// The card is read and written as the window's card work, which the rows outlive.
void removeUncheckedSongs(CheckListRows &rows, const std::string &cardRoot, std::optional<card::VolumeId> cardVolume,
                          SlowCardWork &work);
