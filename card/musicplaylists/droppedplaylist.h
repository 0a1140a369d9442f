#pragma once

#include "musicplaylist.h"

#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace card {

struct SongSource;

// How many of a playlist's entries that cannot be copied are kept by name.
inline constexpr std::size_t unusableNamedAtMost = 10;

enum class PlaylistReading {
    Read,
    Unreadable,
    // Its bytes are not a playlist of its format, or far too many for one.
    NotAPlaylist,
};

// A playlist among the dropped files, and what it could not give.
struct DroppedPlaylist
{
    std::string name; // the playlist's file name
    MusicPlaylistFormat format = MusicPlaylistFormat::M3u;
    PlaylistReading reading = PlaylistReading::Read;
    // Whether it names a song that can be copied, even one that the drop holds already.
    bool namesSongs = false;
    // How many entries are no song to copy (a missing file, a file that is no song or cannot be
    // read, a stream), and the first of them, as many as a message names, each as the path of
    // its file where it names a local one, else as written.
    std::size_t unusableCount = 0;
    std::vector<std::string> unusable;
};

// Told a song's status; answers whether the drop takes it, which it does once for each file.
using FirstSight = std::function<bool(const struct stat &)>;

// Reads the playlist at the path and appends the songs it names to `songs`, in its order: MP3
// songs, and songs of other formats to convert.
DroppedPlaylist takePlaylistSongs(const std::string &path, MusicPlaylistFormat format, const FirstSight &firstSight,
                                  std::vector<SongSource> &songs);

} // namespace card
