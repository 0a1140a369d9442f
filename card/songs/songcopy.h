#pragma once

#include "songoncard.h"
#include "songsource.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace card {

class CardFolder;
class CardRoot;

// Told how far the copy is; answers whether to go on. Called from the thread that copies.
struct CopyProgress
{
    std::size_t song = 0; // counted from 1
    std::size_t songs = 0;
    std::string name; // the song's file name
    // Of all the songs together; a song the card holds already counts as copied.
    std::uint64_t bytesCopied = 0;
    std::uint64_t bytesTotal = 0;
};
using CopyProgressReport = std::function<bool(const CopyProgress &)>;

// What a copy did: the songs that are on the card, in the order asked for (a song the card
// already held with the same bytes is among them, under its existing name), the names of songs
// that are whole on the card but could not be read back to be listed, the paths of the songs that
// could not be read whole and were passed over (a song that changed its length while it was
// copied among them), whether the user cancelled, whether the card was taken away during the copy
// (unmounted, even lazily, so that the songs copied are on a card that is no longer there), and
// the failure that ended it early, in German, for the error box.
struct SongCopyResult
{
    std::vector<SongOnCard> songs;
    std::vector<std::string> unlisted;
    std::vector<std::string> unreadable;
    bool cancelled = false;
    bool cardTakenAway = false;
    std::optional<std::string> failure;
};

// Copies the songs into the card's root folder, `cardRoot`, each under the program's own temporary
// name first, flushed, then renamed to its own name, so that no partial song ever bears a song's
// name. First removes what earlier copies that were cut short provably left (see
// removeLeftoverTemporaryFiles). Each song is named as `cardFolder`, read through the same open
// root (see openCardFolder), lists it. One folder serves the whole copy, since it keeps its place at
// the folder's end. A card taken away during the copy ends it after the song it was taken in.
SongCopyResult copySongs(const CardRoot &cardRoot, CardFolder &cardFolder, const std::vector<SongSource> &songs,
                         const CopyProgressReport &progress);

} // namespace card
