#include "droppedplaylist.h"

#include "mpdmusicfolder.h"

#include "card/files/filedescriptor.h"
#include "card/files/filereading.h"
#include "card/files/pathparts.h"
#include "card/files/smallfile.h"
#include "card/songs/songsource.h"
#include "card/text/namedatmost.h"

#include "core/asciicase.h"

#include <cerrno>

namespace card {

namespace {

// The song at the path, opened without waiting on a pipe to know that it can be read when it is
// copied, with its status; or why it gives none.
struct OpenedSong
{
    std::string path;
    FileDescriptor file;
    struct stat status = {};
    std::optional<UnusableEntry> unusable;
};

OpenedSong openSong(const std::string &path)
{
    OpenedSong song;
    song.path = path;
    const bool isMp3 = core::endsWithIgnoringCase(path, ".mp3");
    song.file = isMp3 ? openForReading(path) : FileDescriptor();
    if (!song.file.isOpen()) {
        // What is not an MP3 file by its name is opened no more than to know that it is there.
        const bool missing = isMp3 ? errno == ENOENT || errno == ENOTDIR : ::stat(path.c_str(), &song.status) != 0;
        song.unusable = missing ? UnusableEntry::Missing : isMp3 ? UnusableEntry::Unreadable : UnusableEntry::NotASong;
    } else if (::fstat(song.file.get(), &song.status) != 0) {
        song.unusable = UnusableEntry::Unreadable;
    } else if (!S_ISREG(song.status.st_mode)) {
        song.unusable = UnusableEntry::NotASong;
    }
    return song;
}

} // namespace

DroppedPlaylist takePlaylistSongs(const std::string &path, MusicPlaylistFormat format, const FirstSight &firstSight,
                                  std::vector<SongSource> &songs)
{
    DroppedPlaylist playlist;
    playlist.name = fileNameOfPath(path);
    playlist.format = format;
    const SmallFile file = readSmallFile(path, largestMusicPlaylist);
    if (file.reading != FileReading::Read) {
        playlist.reading =
            file.reading == FileReading::TooLarge ? PlaylistReading::NotAPlaylist : PlaylistReading::Unreadable;
        return playlist;
    }
    const auto passOver = [&playlist](const std::string &name, UnusableEntry reason) {
        if (++playlist.unusableCount <= namedAtMost)
            playlist.unusable.push_back({name, reason});
    };
    // Read once a playlist, and only for the first song that is not beside it.
    std::optional<std::optional<std::string>> musicFolder;
    const auto take = [&](const PlaylistEntry &entry) {
        if (!entry.path) {
            passOver(entry.written, UnusableEntry::Stream);
            return;
        }
        OpenedSong song = openSong(*entry.path);
        if (song.unusable == UnusableEntry::Missing && entry.relativePath) {
            if (!musicFolder)
                musicFolder = mpdMusicFolder();
            if (*musicFolder) {
                OpenedSong inMusicFolder = openSong(**musicFolder + *entry.relativePath);
                if (inMusicFolder.unusable != UnusableEntry::Missing)
                    song = std::move(inMusicFolder);
            }
        }
        if (song.unusable) {
            passOver(song.path, *song.unusable);
            return;
        }
        playlist.namesSongs = true;
        if (firstSight(song.status))
            songs.push_back({song.path, static_cast<std::uint64_t>(song.status.st_size)});
    };
    if (!readMusicPlaylist(file.bytes, format, splitPath(path).folder, take))
        playlist.reading = PlaylistReading::NotAPlaylist;
    return playlist;
}

} // namespace card
