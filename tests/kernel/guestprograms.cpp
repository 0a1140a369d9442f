/*
 * Wraps the constants that locate the guest programs in strings, which a test puts first in its
 * command list or hands to another of these programs as an argument, as with pullCard() after
 * cardSave().
 */
#include "guestprograms.h"

std::string cardProbe()
{
    return CARD_PROBE;
}

std::string windowDriver()
{
    return WINDOW_DRIVER;
}

std::string pullCard()
{
    return PULL_CARD;
}

std::string cardSave()
{
    return CARD_SAVE;
}

std::string cardResave()
{
    return CARD_RESAVE;
}

std::string pulledAlbumSort()
{
    return PULLED_ALBUM_SORT;
}

std::string cardCopy()
{
    return CARD_COPY;
}

std::string cardCopyFaults()
{
    return CARD_COPY_FAULTS;
}

std::string cardRoom()
{
    return CARD_ROOM;
}

std::string cardSwap()
{
    return CARD_SWAP;
}
