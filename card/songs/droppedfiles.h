#pragma once

#include "card/musicplaylists/droppedplaylist.h"
#include "songsource.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace card {

// What a drop of files and folders brings: the songs among them and inside the folders at any
// depth (MP3 files, and songs of other formats to convert), and those that the dropped playlists
// name, in the order they go onto the card (first the playlists' songs in their order, then the
// album order of the others' tags; songs without tags in the order of their paths), the files that
// are not songs (but for what comes with an album inside a folder: its pictures, cue sheet, rip
// log and texts, which are passed over without a word), the paths of the songs and folders that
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

// Collects the songs of the dropped paths, which are the system's bytes. Raises a Failure when the
// tags of a song that could be opened cannot be read. Returns nothing when `progress` answers no.
std::optional<DroppedFiles> collectDroppedFiles(const std::vector<std::string> &paths,
                                                const CollectingProgress &progress);

} // namespace card
