#pragma once

#include "musicplaylist.h"

#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace card {

struct SongSource;

enum class PlaylistReading {
    Read,
    Unreadable,
    // Its bytes are not a playlist of its format, or far too many for one.
    NotAPlaylist,
};

// Why an entry of a playlist gives no song to copy.
enum class UnusableEntry {
    Missing,
    NotASong, // a file that is no MP3 file, or a folder
    Unreadable,
    Stream, // a URL, or a file on another computer
};

// An entry that gives no song, as the path of its file where it names a local one, else as
// written.
struct UnusableNamed
{
    std::string name;
    UnusableEntry reason = UnusableEntry::Missing;

    bool operator==(const UnusableNamed &) const = default;
};

// A playlist among the dropped files, and what it could not give.
struct DroppedPlaylist
{
    std::string name; // the playlist's file name
    MusicPlaylistFormat format = MusicPlaylistFormat::M3u;
    PlaylistReading reading = PlaylistReading::Read;
    // Whether it names a song that can be copied, even one that the drop holds already.
    bool namesSongs = false;
    // How many entries are no song to copy, and the first of them, as many as a message names.
    std::size_t unusableCount = 0;
    std::vector<UnusableNamed> unusable;
};

// Told a song's status; answers whether the drop takes it, which it does once for each file.
using FirstSight = std::function<bool(const struct stat &)>;

// Reads the playlist at the path and appends the MP3 songs it names to `songs`, in its order. A
// song named relative to the playlist's folder that is not there is looked for in the music
// folder of the Music Player Daemon, whose saved playlists name their songs relative to it.
DroppedPlaylist takePlaylistSongs(const std::string &path, MusicPlaylistFormat format, const FirstSight &firstSight,
                                  std::vector<SongSource> &songs);

} // namespace card
