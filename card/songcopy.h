#pragma once

#include "albumsort.h"
#include "droppedplaylist.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace card {

class CardFolder;

// A song to go onto the card: where it is now, and how many bytes it holds.
struct SongSource
{
    std::string path;
    std::uint64_t size = 0;
};

// What a drop of files and folders brings: the MP3 files among them and inside the folders at any
// depth, and those that the dropped playlists name, in the order they go onto the card (first the
// playlists' songs in their order, then the album order of the others' tags; songs without tags in
// the order of their paths), the files that are not songs, the paths of the songs and folders that
// cannot be read (neither of these two is copied), and the playlists.
struct DroppedFiles
{
    std::vector<SongSource> songs;
    std::vector<std::string> others;
    std::vector<std::string> unreadable;
    std::vector<DroppedPlaylist> playlists;
};

// How far collecting a drop has come: the files and folders met on the walk through the dropped
// folders, then the songs whose tags have been read.
struct Collecting
{
    std::size_t found = 0;
    std::size_t read = 0;
};
// Told how far collecting has come; answers whether to go on.
using CollectingProgress = std::function<bool(const Collecting &)>;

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

// A song as the card stores it, read back from the card's root folder after the copy.
struct SongOnCard
{
    std::string shortName; // the card's bytes of the 8.3 name, as a scan gives it
    std::string longName;
};

// What a copy did: the songs that are on the card, in the order asked for (a song the card
// already held with the same bytes is among them, under its existing name), the paths of the songs
// that could not be read whole and were passed over (a song that changed its length while it was
// copied among them), whether the user cancelled, and the failure that ended it early, in German,
// for the error box.
struct SongCopyResult
{
    std::vector<SongOnCard> songs;
    std::vector<std::string> unreadable;
    bool cancelled = false;
    std::optional<std::string> failure;
};

// Collects the songs of the dropped paths, which are the system's bytes. Raises a Failure when the
// tags of a song that could be opened cannot be read. Returns nothing when `progress` answers no.
std::optional<DroppedFiles> collectDroppedFiles(const std::vector<std::string> &paths,
                                                const CollectingProgress &progress);

// Raises a Failure, before anything is copied, when the card at the root cannot hold the songs it
// does not hold already, or a song is larger than FAT allows.
void checkRoomFor(const std::string &cardRoot, const std::vector<SongSource> &songs);

// Copies the songs into the card's root folder, each under the program's own temporary name first,
// flushed, then renamed to its own name, so that no partial song ever bears a song's name. First
// removes what earlier copies that were cut short provably left (see removeLeftoverTemporaryFiles).
// Each song is named as `cardFolder`, opened at the card root for this copy, lists it: a folder
// opened before the card was swapped would list another card. One folder serves the whole copy,
// since it keeps its place at the folder's end.
SongCopyResult copySongs(CardFolder &cardFolder, const std::vector<SongSource> &songs,
                         const CopyProgressReport &progress);
// The same through the folder opened at the card root now.
SongCopyResult copySongs(const std::string &cardRoot, const std::vector<SongSource> &songs,
                         const CopyProgressReport &progress);

} // namespace card
