#pragma once

#include "card/fat/cardroot.h"

#include <QByteArrayList>

#include <optional>
#include <string>

class CheckListRows;
class SlowCardWork;

// Copies the songs among the dropped files and folders, and those that dropped playlists name, into
// the card's root folder and puts them into the list at the gap they were dropped into, ticked, the
// playlists' songs in their order and the others in album order, each under the short name the
// card gave it. The copy is the window's card work, whose dialog shows how far it is and lets the user cancel it;
// the songs completed stay and are listed. Files that are no songs, and songs and folders that
// cannot be read, are named in one message afterwards, and what the playlists could not give in
// another. The paths are the system's bytes.
// The songs go onto the card at cardRoot, the volume given, which the window showed as the card
// when the user acted.
// Raises a Failure, before anything is copied, when that card is not there any more or the card
// has no room for the songs, and after listing the songs completed when the copy ended early; a
// card taken away during the copy is said to be, with the songs that are on it.
void dropSongs(CheckListRows &rows, const std::string &cardRoot, std::optional<card::VolumeId> cardVolume,
               const QByteArrayList &paths, int gap, SlowCardWork &work);

// Raises a Failure unless songs may go onto the card whose root folder is open, the volume given:
// the folder is that volume, and it keeps its files on none of the computer's own volumes.
void checkSongsMayGoOnto(const card::CardRoot &cardRoot, std::optional<card::VolumeId> cardVolume);
