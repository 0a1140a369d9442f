#pragma once

#include <string>

// The programs that the kernel tests run inside user-mode Linux, each found where the build
// put it or where it lies in the source tree.

// The card code on its own: "scan ROOT" and "write FILE NAME..." (see card_probe.cpp).
std::string cardProbe();
// The whole program's window, driven as a user would (see window_driver.cpp).
std::string windowDriver();
// Pulls the card from under a running program (see pull_card.cpp).
std::string pullCard();
// One save under the device mapper's write log, and the same save with the card pulled (see card-save).
std::string cardSave();
// A save onto each of several cards in turn, as a power cut left them (see card-resave).
std::string cardResave();
// The card code's album sort on a card pulled after its first songs were read (see pulled-album-sort).
std::string pulledAlbumSort();
// Drops of songs onto the card, one after the other (see card-copy).
std::string cardCopy();
// Drops of songs onto a card with a nearly full root folder and onto a card pulled during the copy
// (see card-copy-faults).
std::string cardCopyFaults();
// Drops of songs onto cards whose root folders run out of entries, the room check's answer beside
// the copy's (see card-room).
std::string cardRoom();
// Two cards in turn in one reader, mounted at the same folder (see card-swap).
std::string cardSwap();
